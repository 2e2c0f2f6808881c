// The command line of `orvsim replay`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/kernel/sim_kernel.h"

namespace orv::tools {

struct ReplayOptions {
    std::string settingsPath;        // --settings FILE.reg
    std::string inputPath;           // --input CAPTURE
    std::optional<uint32_t> baud;    // --baud B: bytes paced at B baud, 8N1
    std::optional<sim::Time> until;  // --until MS: run the world until then
    bool controller = true;          // false with --no-controller: nothing on the COM port's line
    std::string appDir;              // --app-dir DIR: the utility's folder (Orvanta.ini)
    bool debugLog = false;           // --debug-log: every trace of the utility
    std::string picturePath;         // --picture FILE.png: the pointer's path drawn there
    std::string picturesDir;         // --pictures DIR: where `app picture` lines save
    std::string accountPath;         // --account FILE: the session told step by step
};

struct ParsedReplayOptions {
    std::optional<ReplayOptions> options;
    bool help = false;
    std::string error;  // what is wrong, when neither options nor help
};

// Parses the arguments that follow "replay". Options take their value as the next argument or
// after '=' ("--baud 9600", "--baud=9600"); --no-controller takes none.
ParsedReplayOptions ParseReplayOptions(const std::vector<std::string>& args);

extern const char kReplayUsage[];

}  // namespace orv::tools
