#include "tools/orvsim/capture_commands.h"

namespace orv::tools {

std::optional<std::string> CheckCaptureCommand(std::string_view word,
                                               const std::vector<std::string>& /*args*/) {
    // The replay feeds bytes only; no command is known yet.
    return "unknown command '" + std::string(word.substr(0, 40)) + "'";
}

}  // namespace orv::tools
