// drvsetup's command line: INF-path [hardware-id].
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv::drvsetup {

struct Request {
    std::wstring infPath;
    std::wstring wantedId;  // empty when none was given
};

// The arguments after the program's name. Nothing to do (no request) without an argument, or when
// the first one asks for help: it starts with '?', or with '-' or '/' followed by 'h' or 'H'.
std::optional<Request> ParseCommandLine(const std::vector<std::wstring>& args);

// The path as the INF is opened: surrounding double quotes dropped (the first and the last
// character of a path that starts with one), and ".\" put in front of a bare file name so that it
// is taken from the current directory.
std::wstring InfPathAsOpened(const std::wstring& path);

}  // namespace orv::drvsetup
