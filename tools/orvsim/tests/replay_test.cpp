#include "tools/orvsim/replay/replay_command.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "sim/registry/reg_file.h"
#include "sim/world/driver_world.h"
#include "tools/orvsim/capture/input_error.h"
#include "tools/orvsim/tests/replay_test_support.h"

namespace orv::tools {
namespace {

using sim::kDefaultKey;
using sim::kMode1Key;
using sim::registry::Registry;
using sim::registry::Value;

const std::string kSamples = testing::SamplesFolder().string();

struct TraceLine {
    double time;
    std::string kind;
    std::string text;
};

std::vector<TraceLine> Lines(const std::string& trace) {
    std::vector<TraceLine> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TraceLine parsed;
        fields >> parsed.time >> parsed.kind;
        std::getline(fields >> std::ws, parsed.text);
        lines.push_back(parsed);
    }
    return lines;
}

// The lines of one kind, in order.
std::vector<TraceLine> Only(const std::string& trace, const std::string& kind) {
    std::vector<TraceLine> lines;
    for (const TraceLine& line : Lines(trace)) {
        if (line.kind == kind) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The first line of `kind` at or after `from` whose text starts with `text`.
const TraceLine* Find(const std::vector<TraceLine>& lines, const std::string& kind,
                      const std::string& text, double from = 0) {
    for (const TraceLine& line : lines) {
        if (line.time >= from && line.kind == kind && line.text.rfind(text, 0) == 0) {
            return &line;
        }
    }
    return nullptr;
}

std::string ReplayText(const Registry& registry, const std::string& capture,
                       ReplayParameters parameters = {}) {
    std::ostringstream trace;
    Replay(registry, ParseCapture(capture, "test.capture"), parameters, trace);
    return trace.str();
}

// A calibrated 4096-unit controller on COM1, every touch event reported, no long press.
Registry Calibrated() {
    Registry reg;
    reg.CreateKey(kDefaultKey)->SetValue(Value::Dword("Port", 1));
    sim::registry::Key* mode1 = reg.CreateKey(kMode1Key);
    for (auto [name, value] : {std::pair{"CalibX0", 100},
                               {"CalibX1", 3995},
                               {"CalibY0", 120},
                               {"CalibY1", 3980},
                               {"OffsetX", 0},
                               {"OffsetY", 0},
                               {"ScrMaxResX", 65535},
                               {"ScrMaxResY", 65535},
                               {"TouchMode", 3},
                               {"uOffsetX", 0},
                               {"uOffsetY", 0}}) {
        mode1->SetValue(Value::Dword(name, static_cast<uint32_t>(value)));
    }
    return reg;
}

constexpr const char* kTap =
    "100 c0 30 34 30 30 30 33 30 30 0d\n"
    "112 c1 30 34 30 30 30 33 30 30 0d\n"
    "124 c2 30 34 30 30 30 33 30 30 0d\n";

class SampleReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registry_ = new Registry(sim::registry::LoadRegFile(kSamples + "/touch-session.reg"));
        capture_ = new Capture(LoadCapture(kSamples + "/touch-session.capture"));
        std::ostringstream trace;
        Replay(*registry_, *capture_, {}, trace);
        trace_ = new std::string(trace.str());
    }
    static void TearDownTestSuite() {
        delete registry_;
        delete capture_;
        delete trace_;
    }

    static Registry* registry_;
    static Capture* capture_;
    static std::string* trace_;
};
Registry* SampleReplay::registry_ = nullptr;
Capture* SampleReplay::capture_ = nullptr;
std::string* SampleReplay::trace_ = nullptr;

TEST_F(SampleReplay, TwoReplaysPrintTheSameTraceByteForByte) {
    std::ostringstream again;
    Replay(*registry_, *capture_, {}, again);
    EXPECT_EQ(again.str(), *trace_);

    std::ostringstream paced1;
    std::ostringstream paced2;
    Replay(*registry_, *capture_, {9600u, std::nullopt, true}, paced1);
    Replay(*registry_, *capture_, {9600u, std::nullopt, true}, paced2);
    EXPECT_EQ(paced1.str(), paced2.str());
    EXPECT_NE(paced1.str(), *trace_);
}

TEST_F(SampleReplay, EveryLineHasTheTraceFormatInTimeOrder) {
    const std::regex formats[] = {
        std::regex(R"(\d+\.\d{3} mouse flags=0x[0-9a-f]{4} buttons=0x[0-9a-f]{4} data=-?\d+ )"
                   R"(x=-?\d+ y=-?\d+)"),
        std::regex(R"(\d+\.\d{3} (utility|serial-out) [0-9a-f]{2}( [0-9a-f]{2})*)"),
        std::regex(R"(\d+\.\d{3} utility status=0x[0-9a-f]{8})"),
        std::regex(R"(\d+\.\d{3} ioctl \S+ status=0x[0-9a-f]{8} bytes=\d+( [0-9a-f]{2})*)"),
    };
    std::istringstream in(*trace_);
    std::string line;
    double previous = 0;
    int count = 0;
    while (std::getline(in, line)) {
        bool matched = false;
        for (const std::regex& format : formats) {
            matched = matched || std::regex_match(line, format);
        }
        EXPECT_TRUE(matched) << line;
        const double time = std::stod(line);
        EXPECT_GE(time, previous) << line;
        previous = time;
        ++count;
    }
    EXPECT_GT(count, 50);
}

TEST_F(SampleReplay, BootsTheDriverAsTheSystemDoes) {
    // Load, add, start: the probe and the start command go to the controller on COM1 at once.
    const std::vector<TraceLine> out = Only(*trace_, "serial-out");
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0].text, "11 11");
    EXPECT_EQ(out[0].time, 0.0);
    EXPECT_EQ(out[1].text, "11 41");
    EXPECT_LT(out[1].time, 100.0);
    // Nothing else is written, and the stop command of the teardown is not traced.
    EXPECT_EQ(out.size(), 2u);
}

TEST_F(SampleReplay, ShowsATapADragAndARightClickFromTheLongPress) {
    const std::vector<TraceLine> lines = Lines(*trace_);
    auto find = [&](const std::string& buttons, double from) {
        return Find(lines, "mouse", "flags=0x0001 buttons=" + buttons, from);
    };
    // The tap (raw 1024, 768): a left click where it touched.
    const TraceLine* tapDown = find("0x0001", 0);
    ASSERT_NE(tapDown, nullptr);
    EXPECT_EQ(tapDown->text, "flags=0x0001 buttons=0x0001 data=0 x=15542 y=10998");
    EXPECT_GT(tapDown->time, 200.0);
    const TraceLine* tapUp = find("0x0002", 0);
    ASSERT_NE(tapUp, nullptr);
    EXPECT_LT(tapUp->time, 800.0);
    EXPECT_EQ(tapUp->text, "flags=0x0001 buttons=0x0002 data=0 x=15542 y=10998");

    // The drag: left down at raw (512, 3584), moves, left up at raw (3584, 768).
    const TraceLine* dragDown = find("0x0001", 800);
    ASSERT_NE(dragDown, nullptr);
    EXPECT_EQ(dragDown->text, "flags=0x0001 buttons=0x0001 data=0 x=6930 y=58796");
    const TraceLine* dragUp = find("0x0002", 800);
    ASSERT_NE(dragUp, nullptr);
    EXPECT_EQ(dragUp->text, "flags=0x0001 buttons=0x0002 data=0 x=58604 y=10998");
    int moves = 0;
    for (const auto& line : lines) {
        if (line.time > dragDown->time && line.time < dragUp->time && line.kind == "mouse") {
            EXPECT_NE(line.text.find("buttons=0x0000"), std::string::npos) << line.text;
            ++moves;
        }
    }
    EXPECT_GE(moves, 40);

    // The long press at raw (2048, 2048): one second after the press a right click there.
    const TraceLine* rightDown = find("0x0004", 0);
    ASSERT_NE(rightDown, nullptr);
    EXPECT_GE(rightDown->time, 3000.0);
    EXPECT_LT(rightDown->time, 3020.0);
    EXPECT_EQ(rightDown->text, "flags=0x0001 buttons=0x0004 data=0 x=32767 y=32725");
    const TraceLine* rightUp = find("0x0008", 0);
    ASSERT_NE(rightUp, nullptr);
    EXPECT_EQ(rightUp->time, rightDown->time);
    EXPECT_EQ(rightUp->text, "flags=0x0001 buttons=0x0008 data=0 x=32767 y=32725");
}

TEST(UtilitySessionSample, ShowsTheInformationReplyAndACalibration) {
    const Registry registry = sim::registry::LoadRegFile(kSamples + "/touch-session.reg");
    const Capture capture = LoadCapture(kSamples + "/utility-session.capture");
    std::ostringstream trace;
    Replay(registry, capture, {}, trace);
    const std::vector<TraceLine> lines = Lines(trace.str());

    const TraceLine* request = Find(lines, "serial-out", "11 55");
    ASSERT_NE(request, nullptr) << trace.str();
    const TraceLine* information = Find(lines, "utility", "55 ", request->time);
    ASSERT_NE(information, nullptr) << trace.str();
    EXPECT_EQ(information->text.size(), 20u * 3 - 1);  // 20 bytes

    const TraceLine* start = Find(lines, "ioctl", "IOCTL_CALIB_START status=0x00000000");
    const TraceLine* end = Find(lines, "ioctl", "IOCTL_CALIB_END status=0x00000000");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    // While calibrating, touch reports go to the utility as they came, and not to the mouse.
    int reports = 0;
    for (const TraceLine& line : lines) {
        if (line.time > start->time && line.time < end->time) {
            EXPECT_NE(line.kind, "mouse") << line.text;
            reports += line.kind == "utility" && line.text.rfind("c", 0) == 0 ? 1 : 0;
        }
    }
    EXPECT_GE(reports, 4);
}

TEST(Replay, FramesReachTheUtilityOnlyOnceItReads) {
    // A sensor status reply with no sensors: '$', a count of zero and its one body byte.
    const std::string unread = ReplayText(Calibrated(), "50 24 00 00 ff\n");
    EXPECT_TRUE(Only(unread, "utility").empty()) << unread;

    const std::string read = ReplayText(Calibrated(), "40 read\n50 24 00 00 ff\n");
    const std::vector<TraceLine> frames = Only(read, "utility");
    ASSERT_EQ(frames.size(), 1u) << read;
    EXPECT_EQ(frames[0].text, "24 00 00");
    EXPECT_GE(frames[0].time, 50.0);
    EXPECT_LT(frames[0].time, 60.0);
}

TEST(Replay, AControlRequestShowsItsStatusOutputAndWhatWentToTheController) {
    const std::string trace = ReplayText(Calibrated(),
                                         "100 read\n"
                                         "100 ioctl IOCTL_WRITE_TO_COMPORT 22 00 0f\n"
                                         "400 ioctl 0x22207c 00\n"
                                         "400 ioctl IOCTL_WRITE_TO_COMPORT\n"
                                         "400 ioctl 0x222000\n");
    const std::vector<TraceLine> lines = Lines(trace);
    const TraceLine* sent = Find(lines, "serial-out", "11 22 00 0f");
    ASSERT_NE(sent, nullptr) << trace;
    EXPECT_EQ(sent->time, 100.0);
    const TraceLine* write = Find(lines, "ioctl", "IOCTL_WRITE_TO_COMPORT");
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->text, "IOCTL_WRITE_TO_COMPORT status=0x00000000 bytes=0");
    // The controller's reply: the kind byte and 16 sensors of three bytes.
    const TraceLine* reply = Find(lines, "utility", "22 ");
    ASSERT_NE(reply, nullptr) << trace;
    EXPECT_EQ(reply->text.size(), 49u * 3 - 1);

    EXPECT_NE(Find(lines, "ioctl", "IOCTL_TOUCH_ENABLE status=0x00000000 bytes=1 01"), nullptr)
        << trace;
    EXPECT_NE(Find(lines, "ioctl", "IOCTL_WRITE_TO_COMPORT status=0xc000000d bytes=0", 400),
              nullptr)
        << trace;
    EXPECT_NE(Find(lines, "ioctl", "0x222000 status=0xc0000010 bytes=0"), nullptr) << trace;
}

// A report cut short on the line (four bytes of a press, then the cable's noise ends it) must not
// put the parser out of step: the next press's digits hold a 'B', which must not be answered as
// the controller's beacon, and the release must not reach the mouse without its press.
TEST(Replay, AReportCutShortDoesNotPutTheParserOutOfStep) {
    const std::string trace = ReplayText(Calibrated(),
                                         "100 c0 30 38 30\n"
                                         "110 c0 30 38 30 30 30 42 34 32 0d\n"
                                         "130 c2 30 38 30 30 30 42 34 32 0d\n");
    EXPECT_EQ(Find(Lines(trace), "serial-out", "11 42 06"), nullptr) << trace;
    const std::vector<TraceLine> mouse = Only(trace, "mouse");
    ASSERT_FALSE(mouse.empty()) << trace;
    EXPECT_NE(mouse.front().text.find("buttons=0x0001"), std::string::npos) << trace;
    EXPECT_NE(mouse.back().text.find("buttons=0x0002"), std::string::npos) << trace;
}

// A capture's touch report comes while the controller's information reply is on the line: the
// controller's one transmitter sends the report after the reply, paced or not, and with the
// report's bytes paced on the line the reply waits for them. The utility gets the reply whole.
TEST(Replay, ACaptureFrameTakesItsTurnBetweenTheControllersFrames) {
    const std::string capture =
        "100 read\n"
        "150 ioctl IOCTL_WRITE_TO_COMPORT 55\n"
        "%s c0 30 34 30 30 30 33 30 30 0d\n"
        "300 c2 30 34 30 30 30 33 30 30 0d\n";
    const std::string reply = "55 35 2b 1a 52 58 2d 54 50 35 30 20 20 20 20 20 20 20 20 20";
    for (const std::optional<uint32_t> baud : {std::optional<uint32_t>{}, std::optional(9600u)}) {
        // Unpaced, the report comes in the reply's middle; paced, it is on the line when the
        // command's answer is due.
        for (const char* at : {"160", "151"}) {
            SCOPED_TRACE(::testing::Message() << at << " ms, baud " << baud.value_or(0));
            std::string text = capture;
            text.replace(text.find("%s"), 2, at);
            ReplayParameters parameters;
            parameters.baud = baud;
            const std::string trace = ReplayText(Calibrated(), text, parameters);
            const std::vector<TraceLine> frames = Only(trace, "utility");
            ASSERT_EQ(frames.size(), 1u) << trace;
            EXPECT_EQ(frames[0].text, reply);
            const std::vector<TraceLine> mouse = Only(trace, "mouse");
            ASSERT_FALSE(mouse.empty()) << trace;
            EXPECT_NE(mouse.front().text.find("buttons=0x0001"), std::string::npos) << trace;
        }
    }
}

// More bytes at once than the driver's 127-byte receive queue holds: the COM port loses the rest
// and counts them, as a serial driver does.
TEST(Replay, BytesLostToAFullReceiveQueueAreTraced) {
    std::string bytes;
    for (int i = 0; i < 200; ++i) {
        bytes += " 00";
    }
    const std::string trace = ReplayText(Calibrated(), "100" + bytes + "\n");
    const std::vector<TraceLine> overruns = Only(trace, "serial-overrun");
    ASSERT_EQ(overruns.size(), 1u) << trace;
    EXPECT_EQ(overruns[0].time, 100.0);
    // 127 queued; the reader had taken one byte as the line began.
    EXPECT_EQ(overruns[0].text, "72");
}

TEST(Replay, RequestsRunOneAtATimeInTheirOrder) {
    // The synthetic drag takes (3 + 2) x 10 ms, each sleep ended on the 1 ms tick after it; the
    // request after it waits for it.
    const std::string trace = ReplayText(Calibrated(),
                                         "100 ioctl IOCTL_MOUS_EVENT e8 03 e8 03 0a 03 64 00\n"
                                         "100 ioctl IOCTL_TOUCH_DISABLE 00\n");
    const std::vector<TraceLine> requests = Only(trace, "ioctl");
    ASSERT_EQ(requests.size(), 2u) << trace;
    EXPECT_EQ(requests[0].text, "IOCTL_MOUS_EVENT status=0x00000000 bytes=0");
    EXPECT_EQ(requests[0].time, 155.0);
    EXPECT_EQ(requests[1].text, "IOCTL_TOUCH_DISABLE status=0x00000000 bytes=1 00");
    EXPECT_EQ(requests[1].time, 155.0);
    EXPECT_EQ(Only(trace, "mouse").size(), 6u);
}

TEST(Replay, TheComPortUnpluggedAndBackBringsTouchBack) {
    const std::string trace = ReplayText(Calibrated(),
                                         "500 port remove COM1\n"
                                         "900 c0 30 34 30 30 30 33 30 30 0d\n"
                                         "912 c2 30 34 30 30 30 33 30 30 0d\n"
                                         "2000 port arrive COM1\n"
                                         "2300 c0 30 34 30 30 30 33 30 30 0d\n"
                                         "2312 c2 30 34 30 30 30 33 30 30 0d\n");
    const std::vector<TraceLine> lines = Lines(trace);
    const TraceLine* removed = Find(lines, "port", "remove COM1");
    ASSERT_NE(removed, nullptr) << trace;
    EXPECT_EQ(removed->text, "remove COM1 status=0x00000000");
    // Away, the touch is lost; back, the port is probed and started again and touch works.
    const TraceLine* press = Find(lines, "mouse", "flags=0x0001 buttons=0x0001", 500);
    ASSERT_NE(press, nullptr) << trace;
    EXPECT_GT(press->time, 2000.0) << trace;
    const TraceLine* arrived = Find(lines, "port", "arrive COM1", 2000);
    ASSERT_NE(arrived, nullptr) << trace;
    EXPECT_EQ(arrived->text, "arrive COM1 status=0x00000000");
    EXPECT_NE(Find(lines, "serial-out", "11 11", 2000), nullptr) << trace;
    EXPECT_NE(Find(lines, "serial-out", "11 41", 2000), nullptr) << trace;
    // Another port than the controller's is refused before anything runs.
    EXPECT_THROW(ReplayText(Calibrated(), "5 port remove COM2\n"), InputError);
}

TEST(Replay, PlugAndPlayAndPowerCommandsActOnTheDevice) {
    const std::string trace = ReplayText(Calibrated(),
                                         "200 power D3\n"
                                         "400 power D0\n"
                                         "600 c0 30 34 30 30 30 33 30 30 0d\n"
                                         "612 c2 30 34 30 30 30 33 30 30 0d\n"
                                         "1000 pnp stop-off\n"
                                         "1200 c0 30 34 30 30 30 33 30 30 0d\n"
                                         "1500 pnp start\n"
                                         "2000 pnp stop\n"
                                         "2200 c0 30 34 30 30 30 33 30 30 0d\n"
                                         "2500 pnp start\n"
                                         "3000 pnp remove\n");
    const std::vector<TraceLine> lines = Lines(trace);
    // D3 sends the stop command; back in D0 the driver reads again and the tap gets through.
    const TraceLine* d3 = Find(lines, "power", "D3");
    ASSERT_NE(d3, nullptr) << trace;
    EXPECT_EQ(d3->text, "D3 status=0x00000000");
    EXPECT_NE(Find(lines, "serial-out", "11 40", 200), nullptr);
    EXPECT_LE(Find(lines, "serial-out", "11 40", 200)->time, d3->time);
    EXPECT_NE(Find(lines, "power", "D0 status=0x00000000", 400), nullptr);
    const TraceLine* tap = Find(lines, "mouse", "flags=0x0001 buttons=0x0001", 600);
    ASSERT_NE(tap, nullptr) << trace;
    EXPECT_LT(tap->time, 700.0);

    // Stopped and turned off: the stop command, then nothing reads the touch at 1200.
    const TraceLine* off = Find(lines, "pnp", "stop-off");
    ASSERT_NE(off, nullptr) << trace;
    EXPECT_EQ(off->text, "stop-off status=0x00000000");
    EXPECT_NE(Find(lines, "serial-out", "11 40", 1000), nullptr);
    EXPECT_EQ(Find(lines, "mouse", "flags=0x0001 buttons=0x0001", 1000), nullptr);
    // Started again: probe and start command as at boot.
    const TraceLine* start = Find(lines, "pnp", "start", 1500);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text, "start status=0x00000000");
    EXPECT_NE(Find(lines, "serial-out", "11 11", 1500), nullptr);
    EXPECT_NE(Find(lines, "serial-out", "11 41", 1500), nullptr);

    // A stop without turning off (the hardware went away) sends nothing, and the device cannot
    // start again before it is removed.
    EXPECT_NE(Find(lines, "pnp", "stop status=0x00000000", 2000), nullptr);
    EXPECT_EQ(Find(lines, "serial-out", "", 2000), nullptr);
    EXPECT_NE(Find(lines, "pnp", "start status=0xc0000010", 2500), nullptr);
    EXPECT_NE(Find(lines, "pnp", "remove status=0x00000000", 3000), nullptr);
}

TEST(Replay, RemovalEndsThePendingReadAndLaterRequestsFail) {
    const std::string trace = ReplayText(Calibrated(),
                                         "100 read\n"
                                         "200 pnp remove\n"
                                         "300 ioctl IOCTL_CALIB_START\n"
                                         "300 read\n");
    const std::vector<TraceLine> reads = Only(trace, "utility");
    ASSERT_EQ(reads.size(), 2u) << trace;
    // Ended by the removal, and not started again by itself.
    EXPECT_EQ(reads[0].text.rfind("status=0xc", 0), 0u) << reads[0].text;
    EXPECT_GE(reads[0].time, 200.0);
    EXPECT_LT(reads[0].time, 300.0);
    // The handles stay, but the device behind them is gone.
    EXPECT_EQ(reads[1].text, "status=0xc000000e");
    EXPECT_NE(trace.find(" ioctl IOCTL_CALIB_START status=0xc000000e bytes=0\n"), std::string::npos)
        << trace;
}

TEST(Replay, AClientThatCannotOpenTheControlDeviceSaysSo) {
    const std::string trace = ReplayText(Calibrated(),
                                         "100 pnp remove\n"
                                         "200 ioctl IOCTL_CALIB_START\n"
                                         "300 read\n");
    const std::vector<TraceLine> lines = Lines(trace);
    const TraceLine* open = Find(lines, "open", "error=2");
    ASSERT_NE(open, nullptr) << trace;
    EXPECT_EQ(open->time, 200.0);
    EXPECT_NE(Find(lines, "ioctl", "IOCTL_CALIB_START status=0xc0000008 bytes=0"), nullptr);
    EXPECT_NE(Find(lines, "open", "error=2", 300), nullptr);
    EXPECT_TRUE(Only(trace, "utility").empty()) << trace;
}

TEST(Replay, TheLineAndTheControllerCanFail) {
    const std::string trace = ReplayText(Calibrated(),
                                         "100 controller silent\n"
                                         "100 ioctl IOCTL_TOUCH_DETECT 01\n"
                                         "500 controller answer\n"
                                         "500 ioctl IOCTL_TOUCH_DETECT 01\n"
                                         "1000 unplug\n"
                                         "1000 ioctl IOCTL_TOUCH_DETECT 01\n"
                                         "1100 c0 30 34 30 30 30 33 30 30 0d\n"
                                         "1500 plug\n"
                                         "1500 ioctl IOCTL_TOUCH_DETECT 01\n");
    const std::vector<TraceLine> detects = Only(trace, "ioctl");
    ASSERT_EQ(detects.size(), 4u) << trace;
    EXPECT_EQ(detects[0].text, "IOCTL_TOUCH_DETECT status=0xc000009d bytes=0");
    EXPECT_EQ(detects[1].text, "IOCTL_TOUCH_DETECT status=0x00000000 bytes=0");
    EXPECT_EQ(detects[2].text, "IOCTL_TOUCH_DETECT status=0xc000009d bytes=0");
    EXPECT_EQ(detects[3].text, "IOCTL_TOUCH_DETECT status=0x00000000 bytes=0");
    // Each probe went out, answered or not; the capture's touch was lost on the pulled cable.
    EXPECT_EQ(Only(trace, "serial-out").size(), 2u + 4u);
    EXPECT_TRUE(Only(trace, "mouse").empty()) << trace;
}

TEST(Replay, TheControllersSensorTableAndLevelsCanBeSet) {
    const std::string trace = ReplayText(Calibrated(),
                                         "100 read\n"
                                         "100 ioctl IOCTL_WRITE_TO_COMPORT 22 01 03\n"
                                         "400 controller sensors 2=1,0,30 3=0,9,200\n"
                                         "400 controller levels 120 15\n"
                                         "500 ioctl IOCTL_WRITE_TO_COMPORT 22 01 03\n"
                                         "800 ioctl IOCTL_WRITE_TO_COMPORT 33\n");
    const std::vector<TraceLine> frames = Only(trace, "utility");
    ASSERT_EQ(frames.size(), 3u) << trace;
    // By default sound sensors whose levels vary as a real frame's do.
    EXPECT_EQ(frames[0].text, "22 00 04 d1 00 05 bc 00 06 d9");
    EXPECT_EQ(frames[1].text, "22 00 04 d1 01 00 1e 00 09 c8");
    // The resolution reply's first and third extra bytes are the press and error levels.
    EXPECT_EQ(frames[2].text, "33 28 1e 78 00 0f");
}

TEST(Replay, WithoutAControllerNothingAnswersTheBoot) {
    const std::string trace = ReplayText(Calibrated(), "", {std::nullopt, std::nullopt, false});
    const std::vector<TraceLine> out = Only(trace, "serial-out");
    // The probe, then the start command three times for want of an acknowledgement.
    ASSERT_EQ(out.size(), 4u) << trace;
    EXPECT_EQ(out[0].text, "11 11");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(out[i].text, "11 41");
    }
}

TEST(Replay, LinesTheWorldCannotCarryOutAreRefusedBeforeItRuns) {
    struct Case {
        Registry registry;
        const char* capture;
        bool controller;
        const char* message;
    };
    const Case cases[] = {
        {Registry{}, "0 ioctl IOCTL_CALIB_START\n5 c0\n", true,
         "test.capture:2: bytes for the COM port, but the settings name no port"},
        {Calibrated(), "0 read\n7 controller silent\n", false,
         "test.capture:2: no touch controller on the line (--no-controller)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capture);
        std::ostringstream trace;
        try {
            Replay(c.registry, ParseCapture(c.capture, "test.capture"),
                   {std::nullopt, std::nullopt, c.controller}, trace);
            ADD_FAILURE() << "replayed";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(trace.str(), "");
    }
    // Without bytes, a registry without a port replays: the driver has nothing to open.
    const std::string fresh = ReplayText(Registry{}, "10 read\n");
    EXPECT_TRUE(Only(fresh, "serial-out").empty()) << fresh;
}

TEST(Replay, PacedBytesArriveLater) {
    const auto first = [](const std::string& trace) { return Only(trace, "mouse").at(0).time; };
    const double whole = first(ReplayText(Calibrated(), kTap));
    const double paced = first(ReplayText(Calibrated(), kTap, {9600u, std::nullopt, true}));
    EXPECT_GE(whole, 100.0);
    EXPECT_LT(whole, 110.0);
    // The press completes with its tenth byte, 10.417 ms after the line's time, and reaches
    // the mouse at the output thread's next 5 ms turn.
    EXPECT_GE(paced, 110.417);
    EXPECT_LT(paced, 110.417 + 5.0);
}

TEST(Replay, RunsUntilTheGivenTime) {
    const std::string full = ReplayText(Calibrated(), kTap);
    ASSERT_NE(full.find("buttons=0x0002"), std::string::npos) << full;
    const std::string cut = ReplayText(Calibrated(), kTap, {std::nullopt, 110 * sim::kMillisecond});
    for (const auto& line : Lines(cut)) {
        EXPECT_LE(line.time, 110.0);
    }
    EXPECT_NE(cut.find("buttons=0x0001"), std::string::npos) << cut;
    EXPECT_EQ(cut.find("buttons=0x0002"), std::string::npos) << cut;
    EXPECT_EQ(full.rfind(cut, 0), 0u);
}

TEST(Replay, WaitsForAPendingLongPressAfterTheLastEvent) {
    Registry reg = Calibrated();
    sim::registry::Key* general = reg.CreateKey(kDefaultKey);
    general->SetValue(Value::Dword("LongP_RClick", 1));
    general->SetValue(Value::Dword("LongP_Time", 3000));
    general->SetValue(Value::Dword("LongP_Area", 20));
    // A finger that stays down: the last byte arrives at 200 ms and the right click is due at
    // 3200 ms, past the one second the replay runs after the last event.
    const std::string trace = ReplayText(reg, "200 c0 30 38 30 30 30 38 30 30 0d\n");
    const std::vector<TraceLine> lines = Lines(trace);
    const TraceLine* right = Find(lines, "mouse", "flags=0x0001 buttons=0x0004");
    ASSERT_NE(right, nullptr) << trace;
    EXPECT_GE(right->time, 3200.0);
    EXPECT_LT(right->time, 3220.0);
}

}  // namespace
}  // namespace orv::tools
