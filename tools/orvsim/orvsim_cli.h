// The orvsim command line: `orvsim <command> [options]`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orv::tools {

// Runs orvsim with the arguments after the program name. Returns the exit code: 0 success, 1 a
// file that cannot be read or holds a malformed line, 2 a usage error (usage printed to `err`).
int RunOrvsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orv::tools
