// What the replay's tests share: the sample settings, a file's bytes, the trace lines that hold a
// text, and the check that an input is refused with the message a user would read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/registry/reg_file.h"
#include "tools/orvsim/capture/input_error.h"

namespace orv::tools::testing {

// The source tree's samples/ folder: the sample sessions, their settings and expected traces.
const std::filesystem::path& SamplesFolder();

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The settings of the sample touch session, which most replays start from.
inline sim::registry::Registry SampleSettings() {
    return sim::registry::LoadRegFile((SamplesFolder() / "touch-session.reg").string());
}

inline std::vector<std::string> LinesWith(const std::string& trace, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Runs `act`, which must refuse its input with a message that begins with `message`.
template <typename Act>
void ExpectRefused(Act act, const std::string& message) {
    try {
        act();
        ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
    }
}

}  // namespace orv::tools::testing
