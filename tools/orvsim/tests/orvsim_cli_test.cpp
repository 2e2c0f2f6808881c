/*
 * Runs the orvsim command line in-process and checks what its caller sees: the exit status,
 * standard output and standard error. Each test starts from a folder of its own with one good
 * settings file and one good capture, adds the files it needs through Write and passes their paths
 * to Run. Run replaces the text of the two streams, so a test has to check them before its next
 * call. The cases tell apart status 0 for a finished run, 2 for wrong usage and 1 for a file or
 * picture path that cannot be used.
 */
#include "tools/orvsim/orvsim_cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv::tools {
namespace {

// Runs orvsim in-process on files written into a scratch folder.
class OrvsimCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders of tests that run at the same time
        // apart; a shared one would be deleted by the first test to finish.
        dir_ = std::filesystem::temp_directory_path() /
               ("orvsim-cli-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // Only the port and the touch mode are set. AGoodReplayExitsWithZero relies on the missing
        // calibration values: with them the driver would start differently and its expected output
        // would change.
        Write(
            "good.reg",
            "Windows Registry Editor Version 5.00\n"
            "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Default]"
            "\n"
            "\"Port\"=dword:00000001\n"
            "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Mode1]\n"
            "\"TouchMode\"=dword:00000003\n");
        // A comment is the whole capture, so a replay of it shows only what the driver does by
        // itself.
        Write("good.capture", "# nothing touches the frame\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps the line ends as given. The unnamed stream is closed at the end of its
    // statement, so the text is in the file before the path is returned. A second call with the
    // same name replaces the file.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Only builds the path; nothing has to exist there, which the cases with missing files use.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Takes the arguments without the program's name. Both streams are emptied first, so they hold
    // the text of this run alone.
    int Run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return RunOrvsim(args, out_, err_);
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(OrvsimCli, HelpGoesToStandardOutput) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage: orvsim <command>"), std::string::npos);
    EXPECT_EQ(Run({"replay", "--help"}), 0);
    EXPECT_NE(out_.str().find("usage: orvsim replay --settings FILE.reg --input CAPTURE"),
              std::string::npos);
    EXPECT_EQ(err_.str(), "");
}

// Every case has to fail before anything is replayed: status 2, the message and the usage on
// standard error, and nothing on standard output.
TEST_F(OrvsimCli, UsageErrorsExitWithTwoAndShowTheUsage) {
    const std::string reg = Path("good.reg");
    const std::string cap = Path("good.capture");
    // The message is the beginning of the expected error text. Where it ends in a newline it fixes
    // the whole first line; where it stops earlier the rest is left open.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The baud rates 0 and 1000001 lie one step outside the range 1 to 1000000 at either end. In
    // "96OO" the last two characters are letters, so a parser that stopped at the first non-digit
    // would wrongly take it as 96.
    const Case cases[] = {
        {{}, "usage: orvsim <command>"},
        {{"play"}, "orvsim: unknown command 'play'\nusage: orvsim <command>"},
        {{"replay"}, "orvsim replay: missing --settings FILE.reg\nusage: orvsim replay"},
        {{"replay", "--settings", reg}, "orvsim replay: missing --input CAPTURE\n"},
        {{"replay", "--input", cap}, "orvsim replay: missing --settings FILE.reg\n"},
        {{"replay", "--settings", reg, "--input"}, "orvsim replay: option --input needs a value\n"},
        {{"replay", "--settings", reg, "--input", cap, "--speed", "2"},
         "orvsim replay: unknown option '--speed'\n"},
        {{"replay", "--settings", reg, "--input", cap, "extra"},
         "orvsim replay: unexpected argument 'extra'\n"},
        {{"replay", "--settings", reg, "--input", cap, "--baud", "0"},
         "orvsim replay: --baud needs a whole number from 1 to 1000000, not '0'\n"},
        {{"replay", "--settings", reg, "--input", cap, "--baud=1000001"},
         "orvsim replay: --baud needs a whole number from 1 to 1000000, not '1000001'\n"},
        {{"replay", "--settings", reg, "--input", cap, "--baud", "96OO"},
         "orvsim replay: --baud needs a whole number"},
        {{"replay", "--settings", reg, "--input", cap, "--baud", "-9600"},
         "orvsim replay: --baud needs a whole number"},
        {{"replay", "--settings", reg, "--input", cap, "--until", "soon"},
         "orvsim replay: --until 'soon' is not a time in milliseconds\n"},
        {{"replay", "--settings", reg, "--input", cap, "--no-controller=yes"},
         "orvsim replay: option --no-controller takes no value\n"},
        {{"replay", "--settings", reg, "--input", cap, "--picture="},
         "orvsim replay: --picture needs a file name\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.args), 2);
        // rfind with position 0 can match only at the very start, so this asks whether the error
        // text begins with the message.
        EXPECT_EQ(err_.str().rfind(c.message, 0), 0u) << err_.str();
        EXPECT_NE(err_.str().find("usage: orvsim"), std::string::npos);
        EXPECT_EQ(out_.str(), "");
    }
}

TEST_F(OrvsimCli, BadFilesExitWithOneAndNameTheFileAndLine) {
    const std::string reg = Path("good.reg");
    const std::string cap = Path("good.capture");
    // The value is read as 3 and the 'x' is left over, on the third line of the file, which is the
    // number the message has to give.
    const std::string badReg = Write("bad.reg",
                                     "Windows Registry Editor Version 5.00\n"
                                     "[HKEY_LOCAL_MACHINE\\SYSTEM]\n"
                                     "\"TouchMode\"=dword:3x\n");
    const std::string badCap = Write("bad.capture", "0 c0\n5 c1 zz\n");
    const std::string wordCap = Write("word.capture", "0 c0\n7 wiggle\n");
    const std::string argCap = Write("arg.capture", "0 c0\n7 pnp restart\n");
    // Nothing is wrong with this capture by itself. It is refused only together with
    // --no-controller, so it is run after the table, whose runs have no such option.
    const std::string silentCap = Write("silent.capture", "0 read\n7 controller silent\n");
    const std::string longByteCap = Write("long-byte.capture", "0 c0\n5 c00 30\n");
    // A whole touch report with raw X and Y 0800, that is 2048. Its bytes need the COM port, which
    // brings out the port errors below.
    const std::string tap = Write("tap.capture", "10 c0 30 38 30 30 30 38 30 30 0d\n");
    // The value is passed as it is written in a .reg file, quotes included, so one helper makes
    // both a string and a dword. The string "COM1" is five UTF-16 units with its terminator, or 10
    // bytes, more than the 4 the driver reads.
    const auto port = [this](const std::string& name, const std::string& value) {
        return Write(name,
                     "Windows Registry Editor Version 5.00\n"
                     "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr"
                     "\\Ser001\\Default]\n\"Port\"=" +
                         value + "\n");
    };
    // The settings are to blame, not the capture line that needs the port.
    const std::string textPort = port("text-port.reg", "\"COM1\"");
    // All 32 bits set: 4294967295 as an unsigned number, -1 as a signed one. The message has to
    // show both.
    const std::string negativePort = port("negative-port.reg", "dword:ffffffff");
    struct Case {
        std::string settings;
        std::string input;
        std::string message;
    };
    // Each case pairs one bad file with one good one, so the message can blame only the bad one.
    // In the last case the input is a folder, which is reported as a failed read and not as a
    // failed open.
    const Case cases[] = {
        {Path("missing.reg"), cap,
         Path("missing.reg") + ": cannot open: No such file or directory\n"},
        {reg, Path("missing.capture"),
         Path("missing.capture") + ": cannot open: No such file or directory\n"},
        {badReg, cap, badReg + ":3: unexpected text after the value: 'x'\n"},
        {reg, badCap, badCap + ":2: 'zz' is not a hex byte (one or two hex digits)\n"},
        {reg, wordCap, wordCap + ":2: unknown command 'wiggle'\n"},
        {reg, longByteCap, longByteCap + ":2: 'c00' is not a hex byte (one or two hex digits)\n"},
        {textPort, tap,
         textPort + ": Default\\Port holds 10 bytes of data: the driver reads a number of 1 to 4 "
                    "bytes (a dword) and leaves the port unset\n"},
        {negativePort, tap,
         negativePort + ": Default\\Port 4294967295 is -1 as the driver reads it: no COM port has "
                        "that number (0 for none, else 1..2147483647)\n"},
        {reg, argCap,
         argCap + ":2: pnp needs one of start, stop, stop-off, remove, add, not 'restart'\n"},
        {reg, dir_.string(), dir_.string() + ": cannot read: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run({"replay", "--settings", c.settings, "--input", c.input}), 1);
        // The whole text is compared, so a usage text printed after the message would fail here: a
        // bad file is not wrong usage.
        EXPECT_EQ(err_.str(), c.message);
        EXPECT_EQ(out_.str(), "");
    }
    EXPECT_EQ(Run({"replay", "--settings", reg, "--input", silentCap, "--no-controller"}), 1);
    EXPECT_EQ(err_.str(), silentCap + ":2: no touch controller on the line (--no-controller)\n");
    EXPECT_EQ(out_.str(), "");
}

TEST_F(OrvsimCli, AGoodReplayExitsWithZero) {
    // A press at 10 ms and its release at 22 ms, both at raw 2048, 2048.
    Write("tap.capture",
          "10 c0 30 38 30 30 30 38 30 30 0d\n"
          "22 c2 30 38 30 30 30 38 30 30 0d\n");
    // The options are given as --name=value here and as separate words in the other runs; both
    // forms have to work.
    EXPECT_EQ(Run({"replay", "--settings=" + Path("good.reg"), "--input=" + Path("tap.capture")}),
              0);
    EXPECT_EQ(err_.str(), "");
    EXPECT_NE(out_.str().find(" mouse flags=0x0001 buttons=0x0001 data=0 "), std::string::npos)
        << out_.str();

    // Settings without uOffsetY fail to load: the start neither probes nor starts the
    // controller, and the reader thread probes the port itself. Nothing answers the probe
    // without a controller, but a probe that timed out still counts as done: no retry.
    EXPECT_EQ(Run({"replay", "--no-controller", "--settings", Path("good.reg"), "--input",
                   Path("good.capture")}),
              0);
    // Its first 1 ms poll ends on the tick after it.
    EXPECT_EQ(out_.str(), "2.000 serial-out 11 11\n");

    // Requests still queued behind a long one when the run ends are named, not dropped silently.
    const std::string queued = Write("queued.capture",
                                     "0 ioctl IOCTL_MOUS_EVENT e8 03 e8 03 ff 02 64 00\n"
                                     "0 ioctl IOCTL_TOUCH_ENABLE 00\n");
    // The run ends at 100 ms while the first request is still busy, so the second is never begun.
    // The notice goes to standard error, yet the status stays 0.
    EXPECT_EQ(Run({"replay", "--settings", Path("good.reg"), "--input", queued, "--until", "100"}),
              0);
    EXPECT_EQ(err_.str(), queued +
                              ": 1 still queued when the run ended, not carried out: "
                              "IOCTL_TOUCH_ENABLE (give --until a later time)\n");
}

TEST_F(OrvsimCli, APictureIsWrittenOrItsBadPathRefusedBeforeTheReplay) {
    Write("tap.capture",
          "10 c0 30 38 30 30 30 38 30 30 0d\n"
          "22 c2 30 38 30 30 30 38 30 30 0d\n");
    const std::vector<std::string> replay = {"replay", "--settings", Path("good.reg"), "--input",
                                             Path("tap.capture")};
    // Copies the common arguments for each call, so that every run gets exactly one --picture.
    const auto with = [&replay](const std::string& picture) {
        std::vector<std::string> args = replay;
        args.push_back("--picture");
        args.push_back(picture);
        return args;
    };

    EXPECT_EQ(Run(with(Path("tap.png"))), 0);
    EXPECT_EQ(err_.str(), "");
    EXPECT_NE(out_.str().find(" mouse flags=0x0001 buttons=0x0001 "), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(Path("tap.png")), 0u);

    // A path whose parent folder is missing, and a path that is itself a folder. Both can be seen
    // without opening a file, so they are refused while standard output is still empty.
    const struct {
        std::string path;
        std::string message;
    } bad[] = {
        {Path("missing/tap.png"), "cannot write the picture " + Path("missing/tap.png") +
                                      ": no folder " + Path("missing") + "\n"},
        {dir_.string(), "cannot write the picture " + dir_.string() + ": it is a folder\n"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Run(with(c.path)), 1);
        EXPECT_EQ(err_.str(), c.message);
        EXPECT_EQ(out_.str(), "") << "nothing is replayed";
    }

    // A file that refuses its bytes is only found out when it is written: the trace stands,
    // the message says why.
    if (std::filesystem::exists("/dev/full")) {
        // Writes to this Linux device fail as on a full disk, although it exists and is no folder,
        // so the early check lets it through. Systems without it skip this part.
        EXPECT_EQ(Run(with("/dev/full")), 1);
        // Only the beginning is compared, since the reason after it may differ between systems.
        EXPECT_EQ(err_.str().rfind("cannot write the picture /dev/full: ", 0), 0u) << err_.str();
        EXPECT_NE(out_.str().find(" mouse "), std::string::npos);
    }
}

}  // namespace
}  // namespace orv::tools
