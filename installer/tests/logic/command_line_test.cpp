/*
 * Checks the command line's two functions with tables of inputs and expected results: which
 * arguments yield no request, how the others are assigned, and how a path is rewritten before
 * opening.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace orv::drvsetup {
namespace {

// The help cases include whole words such as /Help, because the letter after the switch character
// decides and the rest is not looked at.
TEST(CommandLine, NoArgumentOrHelpAsksForNothing) {
    const std::vector<std::vector<std::wstring>> cases = {
        {}, {L"?"}, {L"?anything", L"ID"}, {L"-h"}, {L"-H"}, {L"/h"}, {L"/Help"}, {L"-help"},
    };
    for (const auto& args : cases) {
        // The first argument labels a failure; the empty list has none to index.
        EXPECT_FALSE(ParseCommandLine(args)) << (args.empty() ? L"(none)" : args[0]);
    }
}

TEST(CommandLine, FirstArgumentIsTheInfAndSecondTheId) {
    struct Case {
        std::vector<std::wstring> args;
        std::wstring inf;
        std::wstring id;
    };
    const Case cases[] = {
        {{L"touch.inf"}, L"touch.inf", L""},
        {{L"C:\\drv\\touch.inf", L"ORV\\SerialTouch"}, L"C:\\drv\\touch.inf", L"ORV\\SerialTouch"},
        // Only 'h' after the switch character asks for help; "/?" is taken as a path.
        {{L"/?"}, L"/?", L""},
        {{L"-x"}, L"-x", L""},
        {{L"a.inf", L"ID", L"ignored"}, L"a.inf", L"ID"},
    };
    for (const Case& c : cases) {
        const auto request = ParseCommandLine(c.args);
        // Has to be an ASSERT: the lines below dereference the request.
        ASSERT_TRUE(request);
        EXPECT_EQ(request->infPath, c.inf);
        EXPECT_EQ(request->wantedId, c.id);
    }
}

// The quoted bare name shows the order of the steps: the quotes go first, then the missing
// backslash brings the prefix.
TEST(CommandLine, InfPathAsOpened) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\drv\\touch.inf", L"C:\\drv\\touch.inf"},
        {L"touch.inf", L".\\touch.inf"},
        {L"\"C:\\my drv\\touch.inf\"", L"C:\\my drv\\touch.inf"},
        {L"\"touch.inf\"", L".\\touch.inf"},
        {L"drv/touch.inf", L".\\drv/touch.inf"},
        // A lone quote leaves nothing but the current directory, which is no INF.
        {L"\"", L".\\"},
        {L"", L".\\"},
    };
    for (const auto& [given, opened] : cases) {
        EXPECT_EQ(InfPathAsOpened(given), opened);
    }
}

}  // namespace
}  // namespace orv::drvsetup
