// Headless windows over the fake system: a window thread on its own clock, the headless backend,
// the utility's link, and the user's hands. Pictures stay in ORV_FORMS_PICTURE_DIR when it is set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "orv/controller_protocol.h"
#include "sim/forms/headless_backend.h"
#include "sim/forms/headless_user.h"
#include "sim/forms/headless_window_thread.h"
#include "sim/forms/png_file.h"
#include "utility/forms/application.h"
#include "utility/windows/tests/fake_platform.h"

namespace orv::utility::windows::testing {

class WindowsTest : public ::testing::Test {
protected:
    // The control functions queued so far, in order.
    std::vector<int32_t> queued() const {
        std::vector<int32_t> functions;
        for (const SendData& request : link.SendList) {
            functions.push_back(request.ioctl);
        }
        return functions;
    }

    orv::forms::Bitmap picture(orv::forms::Form& form, orv::forms::Control* area = nullptr) {
        return orv::sim::forms::headlessPeer(form)->picture(area);
    }

    // Keeps a picture as NAME.png in ORV_FORMS_PICTURE_DIR when that is set.
    void keep(const orv::forms::Bitmap& bitmap, const std::string& name) {
        const char* folder = std::getenv("ORV_FORMS_PICTURE_DIR");
        if (folder == nullptr) {
            return;
        }
        std::string error;
        EXPECT_TRUE(orv::sim::forms::writePng(
            bitmap, (std::filesystem::path(folder) / (name + ".png")).string(), &error))
            << error;
    }

    FakePlatform system;
    Utility link{system};
    orv::sim::forms::HeadlessWindowThread thread;
    orv::sim::forms::HeadlessBackend backend;
    orv::forms::Application app{thread, backend};
    orv::sim::forms::HeadlessUser user{app};
};

// One touch report: kind, X and Y as four upper-case hexadecimal digits each, 0x0D.
inline std::vector<uint8_t> Report(uint8_t kind, uint16_t x, uint16_t y) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<uint8_t> frame{kind};
    for (uint16_t value : {x, y}) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            frame.push_back(static_cast<uint8_t>(kDigits[(value >> shift) & 0xF]));
        }
    }
    frame.push_back(0x0D);
    return frame;
}

inline std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> frames) {
    std::vector<uint8_t> all;
    for (const auto& frame : frames) {
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

}  // namespace orv::utility::windows::testing
