// The capture's acts on the utility's windows: parsed with what can be checked before the run,
// carried out on the utility's window thread in their order with the other lines, traced (dump,
// windows shown and closed), and a refused act ending the replay with its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/registry/reg_file.h"
#include "tools/orvsim/capture/capture_file.h"
#include "tools/orvsim/capture/input_error.h"
#include "tools/orvsim/replay/replay_command.h"
#include "tools/orvsim/tests/replay_test_support.h"
#include "utility/forms/form.h"
#include "utility/forms/testing/sample_form.h"

namespace orv::tools {
namespace {

using testing::LinesWith;

using Kind = DesktopCommand::Kind;

// Parses a capture of one line and returns a copy of its command. The count check is an EXPECT
// because a function that returns a value can't use ASSERT; with no entry at all, at(0) throws
// instead of reading past the end.
DesktopCommand Parse(const std::string& line) {
    const Capture capture = ParseCapture(line, "c.capture");
    EXPECT_EQ(capture.entries.size(), 1u);
    return capture.entries.at(0).parsed.desktop;
}

TEST(AppActs, ParsedWithTheirTargetsValuesKeysAndPoints) {
    const DesktopCommand click = Parse("5 app click f_main.cb_Ok(1)");
    EXPECT_EQ(click.kind, Kind::AppClick);
    // The index in parentheses stays part of the target's text; the parsed command isn't split
    // into form, control and index here.
    EXPECT_EQ(click.text, "f_main.cb_Ok(1)");
    EXPECT_EQ(click.line, 1);
    EXPECT_EQ(Parse("5 app click f_main.Tab_Menu(3)").text, "f_main.Tab_Menu(3)");
    // A list entry by its index is no comment; by its text, with its blanks.
    const DesktopCommand byIndex = Parse("5 app set f_main.cbo_ComList #2  # the third");
    EXPECT_EQ(byIndex.kind, Kind::AppSet);
    // The value ends before the blanks that precede the trailing comment, so "#2  # the third"
    // leaves just "#2".
    EXPECT_EQ(byIndex.value, "#2");
    EXPECT_EQ(Parse("5 app set f_main.cbo_Display 2 Secondary").value, "2 Secondary");
    const DesktopCommand key = Parse("5 app key f_main Ctrl+Alt+X");
    EXPECT_EQ(key.kind, Kind::AppKey);
    EXPECT_EQ(key.text, "f_main");
    EXPECT_EQ(key.value, "Ctrl+Alt+X");
    const DesktopCommand dbl = Parse("5 app dblclick f_DblClick.pic_exam 10 -2");
    EXPECT_EQ(dbl.kind, Kind::AppDblClick);
    // An ASSERT, since the next line dereferences the optional. The point may have negative
    // coordinates, here y = -2.
    ASSERT_TRUE(dbl.at);
    EXPECT_EQ(*dbl.at, std::make_pair(10, -2));
    // Without coordinates the point stays empty, which keeps it distinct from a double click at
    // (0, 0).
    EXPECT_FALSE(Parse("5 app dblclick f_main").at);
    const DesktopCommand up = Parse("5 app mouse f_calib.pic_calib up 3 4");
    EXPECT_EQ(up.kind, Kind::AppMouse);
    // Both directions share the kind AppMouse and are told apart by the down flag; the point is
    // optional for this act too.
    EXPECT_FALSE(up.down);
    EXPECT_TRUE(Parse("5 app mouse f_calib down").down);
    EXPECT_EQ(Parse("5 app focus f_main.chk_Scroll").kind, Kind::AppFocus);
    EXPECT_EQ(Parse("5 app dump f_main").kind, Kind::AppDump);
    EXPECT_EQ(Parse("5 app dump f_main.Tab_Menu(5)").text, "f_main.Tab_Menu(5)");
    const DesktopCommand picture = Parse("5 app picture f_main.pic_map map.png");
    EXPECT_EQ(picture.kind, Kind::AppPicture);
    EXPECT_EQ(picture.value, "map.png");
    const DesktopCommand dblTime = Parse("5 desktop dblclick 700 8 6");
    EXPECT_EQ(dblTime.kind, Kind::DoubleClick);
    // The time in milliseconds lands in number, and the two sizes after it in width and height.
    EXPECT_EQ(dblTime.number, 700);
    EXPECT_EQ(dblTime.width, 8);
    EXPECT_EQ(dblTime.height, 6);
}

TEST(AppActs, MalformedActsNameTheLineAndWhatIsWrong) {
    // Each row pairs a capture with the refusal expected for it. Some messages are cut short: "app
    // click needs" stands for the fuller text in the first row. The rows cover a missing control,
    // a non-numeric index, surplus words, a name starting with a digit, an unknown key modifier,
    // an x without its y, a coordinate of 99999 and a double-click time of 0, below its range of 1
    // to 5000.
    const std::pair<const char*, const char*> cases[] = {
        {"1 app click f_main\n", "c.capture:1: app click needs <form>.<control>[(<index>)]"},
        {"1 app click f_main.cb_Ok(x)\n", "c.capture:1: app click needs <form>.<control>"},
        {"1 app click f_main.cb_Ok extra\n", "c.capture:1: app click needs"},
        {"1 app click 9main.cb_Ok\n", "c.capture:1: app click needs"},
        {"1 app set f_main.hsc_fre\n",
         "c.capture:1: app set needs <form>.<control>[(<index>)] "
         "and a value"},
        {"1 app focus f_main.\n", "c.capture:1: app focus needs"},
        {"1 app key f_main Hyper+Q\n", "c.capture:1: app key needs <form> and a key"},
        {"1 app key f_main.cb_Ok F5\n", "c.capture:1: app key needs <form>"},
        {"1 app dblclick f_main 10\n", "c.capture:1: app dblclick needs"},
        {"1 app mouse f_main sideways\n", "c.capture:1: app mouse needs"},
        {"1 app mouse f_main down 1 99999\n", "c.capture:1: app mouse needs"},
        {"1 app dump f_main.\n", "c.capture:1: app dump needs <form>[.<control>]"},
        {"1 app picture f_main map.bmp\n", "c.capture:1: app picture needs"},
        {"1 desktop dblclick 0 4 4\n", "c.capture:1: desktop dblclick needs <ms> (1..5000)"},
        {"1 desktop dblclick 500 4\n", "c.capture:1: desktop dblclick needs"},
        {"1 app wave\n", "c.capture:1: app needs start [command line], close, answer"},
    };
    for (const auto& [text, message] : cases) {
        // Names the failing row, as every row reports from the same source line.
        SCOPED_TRACE(text);
        // Only ParseCapture runs here, so these errors must surface before any replay starts.
        testing::ExpectRefused([&] { ParseCapture(text, "c.capture"); }, message);
    }
}

// The sample window with a control of every kind, shown as the utility's window.
DesktopOptions SampleWindow() {
    DesktopOptions options;
    // The callback builds the controls before it shows the form. It returns the form as
    // shared_ptr<void>, which still destroys it as a Form; the local pointer ends with the
    // callback, so the returned one carries ownership on.
    options.windows = [](utility::Link&, orv::forms::Application& forms) {
        auto form = std::make_shared<orv::forms::Form>(forms, "f_sample", "Sample",
                                                       orv::forms::Bounds{0, 0, 640, 480});
        orv::forms::testing::BuildSampleForm(*form);
        form->Show();
        return std::shared_ptr<void>(form);
    };
    return options;
}

// Returns the trace only when the replay ends normally. If Replay throws, the exception passes
// through and the text is lost, so the test of refused acts calls Replay itself.
std::string Replayed(const std::string& capture, const DesktopOptions& options) {
    std::ostringstream trace;
    Replay(testing::SampleSettings(), ParseCapture(capture, "test.capture"), {}, trace, options);
    return trace.str();
}

// Several acts share a time on purpose: at 1500 a set comes before a dump, and at 1600 a click and
// a key come before another. The dumps therefore show whether acts of equal time run in the order
// of their lines.
TEST(AppActs, ActsRunOnTheWindowsInTheirOrderAndAreTraced) {
    const std::string trace = Replayed(
        "0 app start\n"
        "1500 app set f_sample.chk_Scroll 1\n"
        "1500 app dump f_sample\n"
        "1600 app click f_sample.Tab_Menu(1)\n"
        "1600 app key f_sample Ctrl+Tab\n"
        "1600 app dump f_sample\n"
        "1700 app click f_sample.cb_Ok(2)\n"
        "1800 end\n",
        SampleWindow());
    // The whole list is compared, so an extra or missing window line fails too. The click on
    // cb_Ok(2) at 1700 must hide the window and then close it, before the capture's end at 1800.
    EXPECT_EQ(LinesWith(trace, " app window "),
              (std::vector<std::string>{"0.000 app window f_sample shown",
                                        "1700.000 app window f_sample hidden",
                                        "1700.000 app window f_sample closed"}));
    // The set and its change behaviour came before the dump of the same time.
    EXPECT_EQ(LinesWith(trace, "1500.000 app control f_sample.chk_Scroll "),
              (std::vector<std::string>{
                  "1500.000 app control f_sample.chk_Scroll caption=\"Enable &Scroll\" enabled=1 "
                  "visible=1 checked=1"}));
    const auto apply = LinesWith(trace, "1500.000 app control f_sample.cb_Ok(1) ");
    // Must stop the test when it fails, because apply[0] is read next.
    ASSERT_EQ(apply.size(), 1u);
    EXPECT_NE(apply[0].find(" enabled=1"), std::string::npos) << apply[0];
    const auto tabs = LinesWith(trace, "1600.000 app control f_sample.Tab_Menu ");
    ASSERT_EQ(tabs.size(), 1u);
    // The click selects tab 1 and Ctrl+Tab moves on to 2. A dump run between the two would still
    // show 1.
    EXPECT_NE(tabs[0].find(" value=2"), std::string::npos) << tabs[0];
    // The utility went on linking around the acts.
    EXPECT_FALSE(LinesWith(trace, " app device \"[01]").empty()) << trace;
}

TEST(AppActs, AnActTheWindowsRefuseEndsTheReplayAtItsLine) {
    const sim::registry::Registry settings = testing::SampleSettings();
    struct Case {
        const char* capture;
        const char* message;
    };
    // The number after "test.capture:" is the refused act's line in its capture: 2 where "app
    // start" comes first, 1 in the last case, which never starts the utility. The case with value
    // 7 leaves the reason open and checks the message up to the act's own text.
    const Case cases[] = {
        {"0 app start\n1500 app click f_sample.cb_Nothing\n2000 app dump f_sample\n",
         "test.capture:2: app click f_sample.cb_Nothing: f_sample has no control cb_Nothing"},
        {"0 app start\n1500 app set f_sample.chk_Scroll 7\n",
         "test.capture:2: app set f_sample.chk_Scroll 7: "},
        {"0 app start\n1500 app dump f_other\n",
         "test.capture:2: app dump f_other: no window "
         "f_other"},
        {"1500 app click f_sample.cb_Search\n",
         "test.capture:1: app click f_sample.cb_Search: the utility is not running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capture);
        // Declared outside the lambda so that what was written before the refusal can still be
        // read after the exception.
        std::ostringstream trace;
        testing::ExpectRefused(
            [&] {
                Replay(settings, ParseCapture(c.capture, "test.capture"), {}, trace,
                       SampleWindow());
            },
            c.message);
        // The trace stops at the refused act.
        EXPECT_TRUE(LinesWith(trace.str(), "2000.000").empty()) << trace.str();
        // A dump writes "app control" lines, so this shows that the dump of f_other wrote nothing
        // before it was refused, and that the first case's later dump never ran.
        EXPECT_TRUE(LinesWith(trace.str(), "app control").empty()) << trace.str();
    }
}

TEST(AppActs, APictureOfAWindowIsSavedAsPng) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "orvsim-app-acts-picture.png";
    // Removes a leftover of an earlier run, which could otherwise pass the check although this
    // replay saved nothing.
    std::filesystem::remove(file);
    Replayed("0 app start\n1500 app picture f_sample.pic_map " + file.string() + "\n",
             SampleWindow());
    std::ifstream png(file, std::ios::binary);
    // Zeroed so that a missing or short file leaves defined bytes, and the comparison fails
    // cleanly.
    char magic[8] = {};
    png.read(magic, sizeof magic);
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the offset of 1.
    // As an EXPECT it lets the test go on to delete the file after a mismatch.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace orv::tools
