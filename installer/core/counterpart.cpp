/*
 * Picks which build does the installing and composes the path and command line for the other one,
 * purely from the flags and strings passed in; nothing is started here.
 */
#include "counterpart.h"

namespace orv::drvsetup {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

Runner ChooseRunner(bool runsUnderWow64, bool counterpartIs64Bit) {
    if (!runsUnderWow64) {
        return Runner::kThisProgram;
    }
    // Only a 64-bit program may take over: a 32-bit copy under that name would start itself again
    // and again.
    return counterpartIs64Bit ? Runner::kCounterpart : Runner::kNobody;
}

std::wstring CounterpartPath(const std::wstring& ownPath) {
    const size_t slash = ownPath.find_last_of(L"\\/");
    // Keeps the separator, so the name can be appended directly; a path without one yields the
    // bare file name.
    const std::wstring folder = slash == std::wstring::npos ? L"" : ownPath.substr(0, slash + 1);
    return folder + kCounterpartName;
}

std::wstring ArgumentsOf(const std::wstring& commandLine) {
    size_t at = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const size_t close = commandLine.find(L'"', 1);
        at = close == std::wstring::npos ? commandLine.size() : close + 1;
    }
    // Text stuck to the closing quote still belongs to the name: "a b"x /y leaves /y.
    while (at < commandLine.size() && !IsBlank(commandLine[at])) {
        ++at;
    }
    while (at < commandLine.size() && IsBlank(commandLine[at])) {
        ++at;
    }
    // At the end of the line this gives an empty string, since substr accepts a position equal to
    // the size.
    return commandLine.substr(at);
}

std::wstring CounterpartCommandLine(const std::wstring& counterpartPath,
                                    const std::wstring& ownCommandLine) {
    std::wstring line = L"\"" + counterpartPath + L"\"";
    const std::wstring args = ArgumentsOf(ownCommandLine);
    if (!args.empty()) {
        line += L" " + args;
    }
    return line;
}

}  // namespace orv::drvsetup
