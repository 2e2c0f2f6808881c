/*
 * Turns drvsetup's arguments into a request and an INF path into the form that is opened. The two
 * are separate steps: the request keeps the path as typed, and the caller applies InfPathAsOpened
 * later.
 */
#include "command_line.h"

namespace orv::drvsetup {

namespace {

bool AsksForHelp(const std::wstring& arg) {
    if (arg.empty()) {
        return false;
    }
    if (arg[0] == L'?') {
        return true;
    }
    return arg.size() >= 2 && (arg[0] == L'-' || arg[0] == L'/') &&
           (arg[1] == L'h' || arg[1] == L'H');
}

}  // namespace

std::optional<Request> ParseCommandLine(const std::vector<std::wstring>& args) {
    if (args.empty() || AsksForHelp(args[0])) {
        return std::nullopt;
    }
    Request request;
    request.infPath = args[0];
    if (args.size() >= 2) {
        request.wantedId = args[1];
    }
    return request;
}

std::wstring InfPathAsOpened(const std::wstring& path) {
    std::wstring opened = path;
    if (!opened.empty() && opened.front() == L'"') {
        opened = opened.size() >= 2 ? opened.substr(1, opened.size() - 2) : std::wstring();
    }
    if (opened.find(L'\\') == std::wstring::npos) {
        opened.insert(0, L".\\");
    }
    return opened;
}

}  // namespace orv::drvsetup
