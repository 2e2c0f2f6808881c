// The session's account (`orvsim replay --account`): small captures replayed through the whole
// world, each with the lines its account must hold. The settings are the touch session's
// (a 1920 x 1080 primary monitor; raw 100..3995 and 120..3980 calibrated onto it; touch mode 3;
// the long press after one second), changed where a case says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/orvsim/orvsim_cli.h"
#include "tools/orvsim/tests/replay_test_support.h"

namespace orv::tools {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;

const fs::path kSamples = testing::SamplesFolder();

constexpr char kMode1[] =
    "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Mode1]\n";
constexpr char kDefault[] =
    "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Default]\n";

// A tap at raw (1024, 768): pixel (455, 181) of the primary monitor with the sample's settings.
constexpr char kTap[] =
    "200 c0 30 34 30 30 30 33 30 30 0d\n"
    "212 c1 30 34 30 30 30 33 30 30 0d\n"
    "224 c2 30 34 30 30 30 33 30 30 0d\n";

// The touch session's lines from `first` to `last` (their times), comments left out.
std::string SampleLines(const std::string& first, const std::string& last) {
    std::istringstream sample(FileBytes(kSamples / "touch-session.capture"));
    std::string out;
    bool inside = false;
    for (std::string line; std::getline(sample, line);) {
        inside = inside || line.rfind(first + " ", 0) == 0;
        if (inside) {
            out += line.substr(0, line.find('#')) + "\n";
        }
        if (inside && line.rfind(last + " ", 0) == 0) {
            break;
        }
    }
    return out;
}

struct Replayed {
    int exitCode = 0;
    std::string account;
    std::string err;
};

class SessionAccountTest : public ::testing::Test {
protected:
    // A folder of this test's own: ctest runs the tests of this suite side by side.
    static fs::path TestDir(const std::string& what) {
        return fs::path(::testing::TempDir()) /
               (what + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Replays `capture` with the sample settings and `settings` added, and reads the account.
    Replayed Replay(const std::string& settings, const std::string& capture,
                    std::vector<std::string> more = {}) {
        const fs::path dir = TestDir("session_account");
        fs::create_directories(dir);
        std::ofstream(dir / "s.reg") << FileBytes(kSamples / "touch-session.reg") << settings;
        std::ofstream(dir / "c.capture") << capture;
        fs::remove(dir / "account.txt");
        std::vector<std::string> args = {"replay",
                                         "--settings",
                                         (dir / "s.reg").string(),
                                         "--input",
                                         (dir / "c.capture").string(),
                                         "--account",
                                         (dir / "account.txt").string()};
        args.insert(args.end(), more.begin(), more.end());
        std::ostringstream out;
        std::ostringstream err;
        Replayed result;
        result.exitCode = RunOrvsim(args, out, err);
        result.account = FileBytes(dir / "account.txt");
        result.err = err.str();
        return result;
    }
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

constexpr char kOneMonitor[] = "   0.0 s  desktop: monitor 1 1920 x 1080 at (0, 0) (primary)";

TEST_F(SessionAccountTest, EachGestureIsToldWithWhatTheMouseReceived) {
    struct Case {
        const char* name;
        std::string settings;
        std::string capture;
        std::vector<std::string> account;
    };
    const std::vector<Case> cases = {
        {"a tap",
         "",
         kTap,
         {kOneMonitor,
          "   0.2 s  tap at (455, 181) on monitor 1 -> left click at pixel (455, 181)"}},
        {"a drag",
         "",
         SampleLines("800", "1292"),
         {kOneMonitor,
          "   0.8 s  drag from (203, 968) to (1716, 181) on monitor 1 -> left button "
          "held from (203, 968) to (1716, 181)"}},
        // Without moves the pointer jumps from the press to the release: still a drag.
        {"a drag in touch mode 4",
         std::string(kMode1) + "\"TouchMode\"=dword:00000004\n",
         SampleLines("800", "1292"),
         {kOneMonitor,
          "   0.8 s  drag from (203, 968) to (1716, 181) on monitor 1 -> left button "
          "held from (203, 968) to (1716, 181)"}},
        {"a long press",
         "",
         SampleLines("2000", "3500"),
         {kOneMonitor,
          "   2.0 s  hold 1.5 s at (959, 539) on monitor 1 -> right click (long "
          "press) at pixel (959, 539)"}},
        // Scroll mode: the drag of the touch session scrolls and presses no button.
        {"a swipe in scroll mode",
         std::string(kDefault) + "\"Scroll\"=dword:1\n",
         SampleLines("800", "1292"),
         {kOneMonitor,
          "   0.8 s  drag from (203, 968) to (1716, 181) on monitor 1 -> scrolled up by 14339 "
          "wheel units (119.5 notches) without a button"}},
        {"a hold with the long press off",
         std::string(kDefault) + "\"LongP_RClick\"=dword:0\n",
         SampleLines("2000", "3500"),
         {kOneMonitor,
          "   2.0 s  hold 1.5 s at (959, 539) on monitor 1 -> left click at pixel (959, 539)"}},
        // Presses only: the press is the touch's click, and no long press waits for a release.
        {"a tap in touch mode 1",
         std::string(kMode1) + "\"TouchMode\"=dword:00000001\n",
         kTap,
         {kOneMonitor,
          "   0.2 s  tap at (455, 181) on monitor 1 -> left click at pixel (455, 181)"}},
        {"a finger still down at the end",
         "",
         "100 c0 30 34 30 30 30 33 30 30 0d\n112 c1 30 34 30 30 30 33 30 30 0d\n300 end\n",
         {kOneMonitor,
          "   0.1 s  touch at (455, 181) on monitor 1, still touching at the end -> "
          "left button pressed at pixel (455, 181), not released"}},
        // A monitor left of the primary: negative desktop pixels, the settings mapping the
        // frame onto it as the utility computes it (-43690..0, 0..62137).
        {"a tap on a monitor left of the primary",
         std::string(kMode1) +
             "\"OffsetX\"=dword:ffff5556\n\"ScrMaxResX\"=dword:0\n\"ScrMaxResY\"=dword:f2b9\n",
         std::string("0 desktop monitors 1920x1080+0+0* 1280x1024+-1280+0\n") + kTap,
         {"   0.0 s  desktop: monitor 1 1920 x 1080 at (0, 0) (primary), monitor 2 1280 x 1024 "
          "at (-1280, 0)",
          "   0.2 s  tap at (303, 172) on monitor 2 -> left click at pixel (-977, 172)"}},
        // Raw X 16 lies outside the calibrated window: the driver holds the point at the
        // window's edge, the monitor's left edge.
        {"a tap beyond the calibrated window",
         "",
         "200 c0 30 30 31 30 30 33 30 30 0d\n224 c2 30 30 31 30 30 33 30 30 0d\n",
         {kOneMonitor, "   0.2 s  tap at (0, 181) on monitor 1 -> left click at pixel (0, 181)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Replayed replayed = Replay(c.settings, c.capture);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_EQ(replayed.account, Lines(c.account));
    }
}

TEST_F(SessionAccountTest, TheUtilitysStepsAndTheSettingsTheDriverTakes) {
    const std::string linked[] = {
        kOneMonitor, "   0.0 s  utility started, its main window shown",
        "   1.1 s  utility linked to the controller: [01] Serial/COM1/RX-TP50 V05"};
    struct Case {
        const char* name;
        std::string settings;
        std::string capture;
        std::vector<std::string> more;
    };
    const std::vector<Case> cases = {
        {"options applied",
         std::string(kDefault) + "\"LongP_RClick\"=dword:0\n",
         "0 app start\n2000 app click f_main.Tab_Menu(1)\n2005 app set f_main.Opt_TouchMode(3) 1\n"
         "2006 app set f_main.chk_RightClick 1\n2010 app click f_main.cb_Ok(1)\n5000 end\n",
         {"   3.5 s  options applied: touch mode 4 (presses and releases, no moves), long press "
          "on (a right click after 1.0 s); the driver reloads its settings"}},
        // Esc ends the calibration after one target: nothing new is stored, the driver still
        // reloads.
        {"a calibration cancelled",
         "",
         "0 app start\n3000 app click f_main.Tab_Menu(3)\n3010 app click f_main.cb_Calib(0)\n"
         "3600 c0 30 32 43 38 30 33 31 36 0d\n3660 c2 30 32 43 38 30 33 31 36 0d\n"
         "4000 app key f_CalibT Esc\n6000 app close\n7000 end\n",
         {"   4.5 s  calibration on monitor 1: 1 touch, no new values (\"Calibration is "
          "failed!\"); the driver reloads its settings",
          "   6.2 s  utility ended (exit code 0)"}},
        // The second touch on the first one's spot is refused, and the target asked again.
        {"a calibration with a touch refused",
         "",
         "0 app start\n3000 app click f_main.Tab_Menu(3)\n3010 app click f_main.cb_Calib(0)\n"
         "3600 c0 30 32 43 38 30 33 31 36 0d\n3660 c2 30 32 43 38 30 33 31 36 0d\n"
         "4000 c0 30 32 43 41 30 33 31 36 0d\n4060 c2 30 32 43 41 30 33 31 36 0d\n"
         "4400 c0 30 44 46 41 30 33 31 36 0d\n4460 c2 30 44 46 41 30 33 31 36 0d\n"
         "4800 c0 30 44 46 41 30 43 38 30 0d\n4860 c2 30 44 46 41 30 43 38 30 0d\n"
         "5200 c0 30 32 43 38 30 43 38 30 0d\n5260 c2 30 32 43 38 30 43 38 30 0d\n7000 end\n",
         {"   5.5 s  calibration on monitor 1: 5 touches, 1 refused (same-spot at target 1), fit "
          "0.6 pixels, new values X 234..4054, Y 188..3799 (were X 100..3995, Y 120..3980); the "
          "driver reloads its settings"}},
        // The second copy ends at once; the running one goes on, its window shown again.
        {"a second start",
         "",
         "0 app start\n2000 app start\n3000 end\n",
         {"   2.0 s  utility started again: the second copy hands the running one F5 and ends"}},
        {"the sensor chart",
         "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\"
         "OrvTmIrSr\\Ser001\\Default]\n\"AppType\"=dword:1\n",
         "0 app start\n2000 app click f_main.Tab_Menu(6)\n2010 app click f_main.cb_detail\n"
         "3000 end\n",
         {"   2.0 s  the sensor chart shown (f_Sensor)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Replayed replayed = Replay(c.settings, c.capture);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        std::vector<std::string> expected(std::begin(linked), std::end(linked));
        expected.insert(expected.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(replayed.account, Lines(expected));
    }
}

TEST_F(SessionAccountTest, NothingIsToldAfterTheRunEnds) {
    // The long press would fire at 1.2 s; the run ends before it, and the utility's end with
    // its process is not a step of the session.
    const Replayed replayed =
        Replay("", std::string("0 app start\n") + kTap + "1100 end\n", {"--until", "1100"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.account,
              Lines({kOneMonitor, "   0.0 s  utility started, its main window shown",
                     "   0.2 s  tap at (455, 181) on monitor 1 -> left click at pixel (455, 181)",
                     "   1.1 s  utility linked to the controller: [01] Serial/COM1/RX-TP50 V05"}));
}

TEST_F(SessionAccountTest, TheWindowsPicturesGoToTheirFolder) {
    const fs::path dir = TestDir("session_account_pictures");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Replayed replayed = Replay("", "0 app start\n100 app picture f_main main.png\n200 end\n",
                                     {"--pictures", dir.string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_GT(fs::file_size(dir / "main.png"), 1000u);
}

TEST_F(SessionAccountTest, AnAccountOrPicturesThatCannotBeWrittenAreRefusedBeforeTheReplay) {
    const fs::path missing = fs::path(::testing::TempDir()) / "no-such-folder";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--account", (missing / "a.txt").string()},
          std::vector<std::string>{"--pictures", missing.string()}}) {
        SCOPED_TRACE(options[0]);
        const Replayed replayed = Replay("", kTap, options);
        EXPECT_EQ(replayed.exitCode, 1);
        EXPECT_NE(replayed.err.find(missing.string()), std::string::npos) << replayed.err;
    }
}

}  // namespace
}  // namespace orv::tools
