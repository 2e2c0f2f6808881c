#include "tools/orvsim/replay_command.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "sim/registry/reg_file.h"
#include "tools/orvsim/replay_settings.h"

namespace orv::tools {
namespace {

using sim::registry::Registry;
using sim::registry::Value;

const std::string kSamples = ORV_SAMPLES_DIR;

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

std::string ReplayText(const Registry& registry, const std::string& capture,
                       std::optional<uint32_t> baud = std::nullopt,
                       std::optional<sim::Time> until = std::nullopt) {
    std::ostringstream trace;
    Replay(registry, ParseCapture(capture, "test.capture"), baud, until, trace);
    return trace.str();
}

// Settings of a calibrated 4096-unit controller, every touch event reported.
Registry Calibrated() {
    Registry reg;
    sim::registry::Key* mode1 = reg.CreateKey(Mode1SettingsKeyPath());
    for (auto [name, value] : {std::pair{"CalibX0", 100},
                               {"CalibX1", 3995},
                               {"CalibY0", 120},
                               {"CalibY1", 3980},
                               {"ScrMaxResX", 65535},
                               {"ScrMaxResY", 65535},
                               {"TouchMode", 3}}) {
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
        Replay(*registry_, *capture_, std::nullopt, std::nullopt, trace);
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
    Replay(*registry_, *capture_, std::nullopt, std::nullopt, again);
    EXPECT_EQ(again.str(), *trace_);

    std::ostringstream paced1;
    std::ostringstream paced2;
    Replay(*registry_, *capture_, 9600u, std::nullopt, paced1);
    Replay(*registry_, *capture_, 9600u, std::nullopt, paced2);
    EXPECT_EQ(paced1.str(), paced2.str());
    EXPECT_NE(paced1.str(), *trace_);
}

TEST_F(SampleReplay, EveryLineHasTheTraceFormatInTimeOrder) {
    const std::regex mouse(
        R"(\d+\.\d{3} mouse flags=0x[0-9a-f]{4} buttons=0x[0-9a-f]{4} data=-?\d+ x=-?\d+ y=-?\d+)");
    const std::regex utility(R"(\d+\.\d{3} utility [0-9a-f]{2}( [0-9a-f]{2})*)");
    std::istringstream in(*trace_);
    std::string line;
    double previous = 0;
    int count = 0;
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, mouse) || std::regex_match(line, utility)) << line;
        const double time = std::stod(line);
        EXPECT_GE(time, previous) << line;
        previous = time;
        ++count;
    }
    EXPECT_GT(count, 50);
}

TEST_F(SampleReplay, ShowsATapADragAndARightClickFromTheLongPress) {
    const std::vector<TraceLine> lines = Lines(*trace_);
    auto find = [&](const std::string& buttons, double from) -> const TraceLine* {
        for (const auto& line : lines) {
            if (line.time >= from && line.kind == "mouse" &&
                line.text.find("buttons=" + buttons) != std::string::npos) {
                return &line;
            }
        }
        return nullptr;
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
    // No right button before the long press.
    EXPECT_EQ(find("0x0004", 0)->time, rightDown->time);
}

TEST(Replay, FramesForTheUtilityAreTraced) {
    // A sensor status reply with no sensors: '$', a count of zero and its one body byte.
    const std::string trace = ReplayText(Calibrated(), "50 24 00 00 ff\n");
    EXPECT_EQ(trace.find(" utility 24 00 00\n") != std::string::npos, true) << trace;
    const std::vector<TraceLine> lines = Lines(trace);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, "utility");
    EXPECT_GE(lines[0].time, 50.0);
}

TEST(Replay, PacedBytesArriveLater) {
    const auto first = [](const std::string& trace) { return Lines(trace).at(0).time; };
    const double whole = first(ReplayText(Calibrated(), kTap));
    const double paced = first(ReplayText(Calibrated(), kTap, 9600u));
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
    const std::string cut = ReplayText(Calibrated(), kTap, std::nullopt, 110 * sim::kMillisecond);
    for (const auto& line : Lines(cut)) {
        EXPECT_LE(line.time, 110.0);
    }
    EXPECT_NE(cut.find("buttons=0x0001"), std::string::npos) << cut;
    EXPECT_EQ(cut.find("buttons=0x0002"), std::string::npos) << cut;
    EXPECT_EQ(full.rfind(cut, 0), 0u);
}

TEST(Replay, WaitsForAPendingLongPressAfterTheLastByte) {
    Registry reg = Calibrated();
    sim::registry::Key* general = reg.CreateKey(DefaultSettingsKeyPath());
    general->SetValue(Value::Dword("LongP_RClick", 1));
    general->SetValue(Value::Dword("LongP_Time", 3000));
    general->SetValue(Value::Dword("LongP_Area", 20));
    // A finger that stays down: the last byte arrives at 0 ms and the right click is due at
    // 3000 ms, past the one second the replay runs after the last byte.
    const std::string trace = ReplayText(reg, "0 c0 30 38 30 30 30 38 30 30 0d\n");
    EXPECT_NE(trace.find("buttons=0x0004"), std::string::npos) << trace;
}

}  // namespace
}  // namespace orv::tools
