// The capture lines of the shell around the utility: clicks on the tray icon, the open-file
// dialog's scripted answers, the user-interface language.
#include "tools/orvsim/capture/shell_command_parse.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sim/registry/reg_file.h"
#include "tools/orvsim/replay/replay_command.h"
#include "utility/windows/app_windows.h"

#include "tools/orvsim/capture/capture_file.h"
#include "tools/orvsim/capture/input_error.h"
#include "tools/orvsim/capture/world_command_parse.h"
#include "tools/orvsim/tests/replay_test_support.h"
#include "utility/platform/platform.h"

namespace orv::tools {
namespace {

using testing::LinesWith;

using namespace std::string_literals;

DesktopCommand ParseLine(const std::string& line) {
    const Capture capture = ParseCapture(line, "c.capture");
    EXPECT_EQ(capture.entries.size(), 1u);
    return capture.entries.at(0).parsed.desktop;
}

TEST(ShellCommands, TrayClicksDialogAnswersAndTheLanguage) {
    EXPECT_EQ(ParseLine("1 app tray left").kind, DesktopCommand::Kind::AppTray);
    EXPECT_EQ(ParseLine("1 app tray left").number, 0x0202);
    EXPECT_EQ(ParseLine("1 app tray right").number, 0x0205);

    struct Files {
        const char* line;
        std::optional<std::string> answer;
    };
    const Files files[] = {
        {"1 app files", std::nullopt},
        {"1 app files C:\\Kiosk kiosk.exe", "C:\\Kiosk\\kiosk.exe"s},
        {"1 app files C:\\Kiosk a.exe b.dll", "C:\\Kiosk\0a.exe\0b.dll\0"s},
        {"1 app files \"C:\\Program Files\\My Kiosk\" kiosk.exe",
         "C:\\Program Files\\My Kiosk\\kiosk.exe"s},
        {"1 app files D:\\ \"my app.exe\" x.exe", "D:\\\0my app.exe\0x.exe\0"s},
        {"1 app files D:\\ x.exe", "D:\\x.exe"s},
    };
    for (const Files& f : files) {
        SCOPED_TRACE(f.line);
        const DesktopCommand command = ParseLine(f.line);
        EXPECT_EQ(command.kind, DesktopCommand::Kind::AppFiles);
        EXPECT_EQ(command.files, f.answer);
    }

    EXPECT_EQ(ParseLine("1 desktop language ko").number, utility::platform::kLangKoreanKorea);
    EXPECT_EQ(ParseLine("1 desktop language en").number, utility::platform::kLangEnglishUs);
    EXPECT_EQ(ParseLine("1 desktop language 0x0812").number, 0x0812);
    EXPECT_EQ(ParseLine("1 desktop language 1031").number, 1031);
}

TEST(ShellCommands, BadLinesSayWhatIsExpected) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 app tray\n", "c.capture:1: app tray needs left or right"},
        {"1 app tray middle\n", "c.capture:1: app tray needs left or right"},
        {"1 app files C:\\Kiosk\n", "c.capture:1: app files needs a folder and at least one name"},
        {"1 app files \"C:\\My Kiosk kiosk.exe\n", "c.capture:1: app files has an unclosed quote"},
        {"1 desktop language\n", "c.capture:1: desktop language needs en, ko or a language id"},
        {"1 desktop language fr\n", "c.capture:1: desktop language needs en, ko"},
        {"1 desktop language 0x10000\n", "c.capture:1: desktop language needs"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        testing::ExpectRefused([&] { ParseCapture(text, "c.capture"); }, message);
    }
}

// The utility with its windows, as the program makes them.
DesktopOptions MainWindow() {
    DesktopOptions options;
    options.windows = utility::windows::MakeWindows;
    return options;
}

TEST(ShellCommands, TheTrayIconItsMenuAndAChoiceInAReplay) {
    std::ostringstream out;
    Replay(testing::SampleSettings(),
           ParseCapture("0 app start /logon\n"
                        "2000 app tray right\n"
                        "2100 app click tray.MFILE_SUB(7)\n"
                        "3000 end\n",
                        "test.capture"),
           {}, out, MainWindow());
    const std::string trace = out.str();
    EXPECT_EQ(LinesWith(trace, "app tray-icon"),
              (std::vector<std::string>{"0.000 app tray-icon \"Orvanta Serial Touch(Infrared)\""}));
    const std::vector<std::string> menu = LinesWith(trace, "app menu");
    ASSERT_EQ(menu.size(), 10u);
    EXPECT_EQ(menu[6], "2000.000 app menu 6 checked=1 enabled=1");
    EXPECT_EQ(menu[7], "2000.000 app menu 7 checked=0 enabled=1");
    const std::vector<std::string> select = LinesWith(trace, "request IOCTL_BUTTON_SELECT");
    ASSERT_EQ(select.size(), 1u);
    EXPECT_NE(select[0].find("IOCTL_BUTTON_SELECT 01 error=0"), std::string::npos) << select[0];
}

TEST(ShellCommands, AClickOnATrayIconOrMenuThatIsNotThereEndsTheReplay) {
    struct Case {
        const char* capture;
        DesktopOptions options;
        const char* message;
    };
    const Case cases[] = {
        // A utility without windows shows no icon.
        {"0 app start\n1000 app tray left\n", DesktopOptions{},
         "test.capture:2: app tray: the utility shows no tray icon"},
        {"0 app start /logon\n1000 app click tray.MFILE_SUB(0)\n", MainWindow(),
         "test.capture:2: app click tray.MFILE_SUB(0): the tray menu is not open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capture);
        std::ostringstream out;
        testing::ExpectRefused(
            [&] {
                Replay(testing::SampleSettings(), ParseCapture(c.capture, "test.capture"), {}, out,
                       c.options);
            },
            c.message);
    }
}

}  // namespace
}  // namespace orv::tools
