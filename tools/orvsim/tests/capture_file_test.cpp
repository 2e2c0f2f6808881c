/*
 * Checks that a capture text gives the same entries whether ParseCapture takes it from memory or
 * CaptureFileReader reads it line by line, and that malformed lines are refused with a message
 * naming the file and line. ReadThroughFile passes the text through a temporary file, and
 * ExpectSameEntries compares the result with the parsed one. The last test covers the conversions
 * between millisecond text and the integer times that entries hold, in units of 100 ns.
 */
#include "tools/orvsim/capture/capture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/orvsim/capture/input_error.h"
#include "tools/orvsim/capture/time_text.h"
#include "tools/orvsim/tests/replay_test_support.h"

namespace orv::tools {
namespace {

using Bytes = std::vector<uint8_t>;

// The capture read line by line from a file of that name in the working folder, twice (the
// second time after a rewind, as a replay reads it).
// Writes the text into the test's temporary folder, in the working folder's stead, and reads it
// back through the file reader, which names the file by `fileName` in its messages.
Capture ReadThroughFile(const std::string& text, const std::string& fileName) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / fileName;
    {
        // Binary mode keeps the CR LF ends as the test wrote them. The inner scope closes the
        // stream, and so flushes it, before the reader opens the file.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    CaptureFileReader reader(path);
    Capture capture{fileName, {}};
    CaptureEntry entry;
    while (reader.Next(entry)) {
        capture.entries.push_back(entry);
    }
    reader.Rewind();
    size_t again = 0;
    while (reader.Next(entry)) {
        // A second pass that yields more entries than the first makes at() throw; one that yields
        // fewer is caught by the count after the loop.
        EXPECT_EQ(entry.line, capture.entries.at(again++).line);
    }
    EXPECT_EQ(again, capture.entries.size());
    std::filesystem::remove(path);
    return capture;
}

void ExpectSameEntries(const Capture& a, const Capture& b) {
    // A fatal failure here leaves this helper only, so the index loop never runs past the shorter
    // list while the calling test goes on.
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].line, b.entries[i].line);
        EXPECT_EQ(a.entries[i].time, b.entries[i].time);
        EXPECT_EQ(a.entries[i].bytes, b.entries[i].bytes);
        EXPECT_EQ(a.entries[i].command, b.entries[i].command);
        EXPECT_EQ(a.entries[i].args, b.entries[i].args);
    }
}

TEST(CaptureFile, ReadsTimesBytesAndComments) {
    const std::string text =
        "\xEF\xBB\xBF# a session\r\n"
        "\n"
        "0 c0 30 31 32 33 30 34 35 36 0d\r\n"
        "  12.5\tC1 A 0f   # after the data\n"
        "12.5 11#glued comment\n"
        "   # indented comment\n"
        "13.0001 ff\n"
        "14.12340 00";
    const Capture capture = ParseCapture(text, "s.capture");
    ExpectSameEntries(capture, ReadThroughFile(text, "s.capture"));
    // The added text ends the last line with a newline, which it lacks in the first reading, and
    // adds a comment line that must not become an entry.
    ExpectSameEntries(capture, ReadThroughFile(text + "\n# end\n", "s.capture"));
    EXPECT_EQ(capture.file, "s.capture");
    ASSERT_EQ(capture.entries.size(), 5u);
    EXPECT_EQ(capture.entries[0].line, 3);
    EXPECT_EQ(capture.entries[0].time, 0);
    EXPECT_EQ(capture.entries[0].bytes,
              (Bytes{0xC0, 0x30, 0x31, 0x32, 0x33, 0x30, 0x34, 0x35, 0x36, 0x0D}));
    EXPECT_EQ(capture.entries[1].line, 4);
    // Times are whole units of 100 ns, 10,000 to the millisecond: 12.5 ms is 125,000.
    EXPECT_EQ(capture.entries[1].time, 125'000);
    EXPECT_EQ(capture.entries[1].bytes, (Bytes{0xC1, 0x0A, 0x0F}));
    EXPECT_EQ(capture.entries[2].time, 125'000);  // equal times are fine
    EXPECT_EQ(capture.entries[2].bytes, (Bytes{0x11}));
    EXPECT_EQ(capture.entries[3].line, 7);
    EXPECT_EQ(capture.entries[3].time, 130'001);
    // The fifth decimal of 14.12340 is a zero, so nothing is lost and it is accepted, while
    // 1.00001 in the next test is refused.
    EXPECT_EQ(capture.entries[4].time, 141'234);
    EXPECT_TRUE(capture.entries[4].command.empty());
}

TEST(CaptureFile, MalformedLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"10 c0\nabc c0\n",
         "t.capture:2: 'abc' is not a time in milliseconds (a line is <time_ms> <hex bytes> or "
         "<time_ms> <command>)"},
        {"-1 c0\n", "t.capture:1: '-1' is not a time in milliseconds"},
        {"1e3 c0\n", "t.capture:1: '1e3' is not a time in milliseconds"},
        {". c0\n", "t.capture:1: '.' is not a time in milliseconds"},
        {"1.00001 c0\n", "t.capture:1: '1.00001' has more than four decimals"},
        {"3600000.0001 c0\n", "t.capture:1: '3600000.0001' is beyond 3600000 ms (one hour)"},
        {"99999999999999999999999 c0\n", "t.capture:1: '99999999999999999999999' is beyond"},
        {"10 c0\n\n9.9999 c1\n",
         "t.capture:3: time 9.9999 ms goes back before the 10.000 ms of line 1"},
        {"10\n", "t.capture:1: nothing after the time: expected hex bytes or a command"},
        {"10 # only a comment\n", "t.capture:1: nothing after the time"},
        {"10 c0 123\n", "t.capture:1: '123' is not a hex byte (one or two hex digits)"},
        {"10 c0 0x\n", "t.capture:1: '0x' is not a hex byte"},
        {"10 c0,30\n", "t.capture:1: 'c0,30' is not a hex byte"},
        {"10 c0 read\n", "t.capture:1: 'read' is not a hex byte"},
        {"10 \x01\x7f\n", "t.capture:1: '\\x01\\x7f' is not a hex byte"},
        {"10 reed\n", "t.capture:1: unknown command 'reed'"},
        {"10 pnp-start\n", "t.capture:1: unknown command 'pnp-start'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::ExpectRefused([&] { ParseCapture(c.text, "t.capture"); }, c.message);
        // Read line by line: the reader names the file by its path.
        testing::ExpectRefused([&] { ReadThroughFile(c.text, "t.capture"); },
                               (std::filesystem::path(::testing::TempDir()) / c.message).string());
    }
}

TEST(CaptureFile, AnUnreadableFileNamesTheFile) {
    // Caught by hand so that the whole message is compared, with the system's own text for a
    // missing file at its end.
    try {
        LoadCapture("no-such-dir/x.capture");
        ADD_FAILURE() << "loaded";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "no-such-dir/x.capture: cannot open: No such file or directory");
    }
}

TEST(TimeText, FormatsMillisecondsWithThreeDecimals) {
    EXPECT_EQ(FormatMilliseconds(0), "0.000");
    // 123,456,789 units are 12345.6789 ms, so the third decimal is rounded, not cut.
    EXPECT_EQ(FormatMilliseconds(123'456'789), "12345.679");
    EXPECT_EQ(FormatMilliseconds(10'417), "1.042");
    EXPECT_EQ(ParseMilliseconds("0.0001").time, 1);
    // The one-hour limit is itself allowed; one unit more, 3600000.0001, is refused above.
    EXPECT_EQ(ParseMilliseconds("3600000").time, kMaxTime);
    EXPECT_EQ(ParseMilliseconds("7.").time, 70'000);
    EXPECT_EQ(ParseMilliseconds(".5").time, 5'000);
    // Text that is no time leaves the optional empty.
    EXPECT_FALSE(ParseMilliseconds("").time);
    EXPECT_FALSE(ParseMilliseconds("1.2.3").time);
}

}  // namespace
}  // namespace orv::tools
