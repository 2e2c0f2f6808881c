// The commands a capture line may give the simulated world ("<time> <word> [args]").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::tools {

// Why the command cannot be run (an unknown word, wrong arguments), or nullopt when it can.
std::optional<std::string> CheckCaptureCommand(std::string_view word,
                                               const std::vector<std::string>& args);

}  // namespace orv::tools
