// A malformed input file: what() is "FILE:LINE: what is wrong", or "FILE: what is wrong" when no
// line is to blame (a file that cannot be read).
#pragma once

#include <stdexcept>
#include <string>

namespace orv::tools {

class InputError : public std::runtime_error {
public:
    InputError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message
                                      : file + ": " + message) {}
};

}  // namespace orv::tools
