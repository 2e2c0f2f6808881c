#include "tools/orvsim/capture/world_command_parse.h"

#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "tools/orvsim/capture/capture_file.h"
#include "tools/orvsim/capture/input_error.h"
#include "tools/orvsim/tests/replay_test_support.h"

namespace orv::tools {
namespace {

using Bytes = std::vector<uint8_t>;

CaptureCommand ParseLine(const std::string& line) {
    const Capture capture = ParseCapture(line, "c.capture");
    EXPECT_EQ(capture.entries.size(), 1u);
    return capture.entries.at(0).parsed;
}

TEST(CaptureCommands, ControlRequestsByNameOrNumberWithTheirInput) {
    struct Case {
        const char* line;
        uint32_t code;
        const char* name;
        Bytes input;
    };
    const Case cases[] = {
        {"5 ioctl IOCTL_CALIB_START", IOCTL_CALIB_START, "IOCTL_CALIB_START", {}},
        {"5 ioctl IOCTL_WRITE_TO_COMPORT 22 0 0F", IOCTL_WRITE_TO_COMPORT, "IOCTL_WRITE_TO_COMPORT",
         Bytes{0x22, 0x00, 0x0F}},
        // A number takes the table's name when the code is in it, and stays as written if not.
        {"5 ioctl 0x222068", IOCTL_CALIB_START, "IOCTL_CALIB_START", {}},
        {"5 ioctl 2236520", IOCTL_CALIB_START, "IOCTL_CALIB_START", {}},
        {"5 ioctl 0X222000 1", 0x222000, "0X222000", Bytes{0x01}},
        {"5 ioctl 4294967295", 0xFFFFFFFF, "4294967295", {}},
        {"5 ioctl 0", 0, "0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CaptureCommand command = ParseLine(c.line);
        EXPECT_EQ(command.action, CaptureAction::Ioctl);
        EXPECT_EQ(command.code, c.code);
        EXPECT_EQ(command.name, c.name);
        EXPECT_EQ(command.input, c.input);
    }
}

TEST(CaptureCommands, TheWorldsCommands) {
    EXPECT_EQ(ParseLine("1 read").action, CaptureAction::Read);
    EXPECT_EQ(ParseLine("1 unplug").action, CaptureAction::Unplug);
    EXPECT_EQ(ParseLine("1 plug").action, CaptureAction::Plug);
    const std::pair<const char*, PnpAction> pnp[] = {{"1 pnp start", PnpAction::Start},
                                                     {"1 pnp stop", PnpAction::Stop},
                                                     {"1 pnp stop-off", PnpAction::StopOff},
                                                     {"1 pnp remove", PnpAction::Remove},
                                                     {"1 pnp add", PnpAction::Add}};
    for (const auto& [line, action] : pnp) {
        const CaptureCommand command = ParseLine(line);
        EXPECT_EQ(command.action, CaptureAction::Pnp) << line;
        EXPECT_EQ(command.pnp, action) << line;
    }
    EXPECT_EQ(ParseLine("1 power D0").deviceState, 1);
    const CaptureCommand d3 = ParseLine("1 power D3  # asleep");
    EXPECT_EQ(d3.action, CaptureAction::Power);
    EXPECT_EQ(d3.deviceState, 4);
    EXPECT_EQ(d3.name, "D3");
    EXPECT_TRUE(ParseLine("1 controller silent").silent);
    const CaptureCommand answer = ParseLine("1 controller answer");
    EXPECT_EQ(answer.action, CaptureAction::Controller);
    EXPECT_FALSE(answer.silent);
    const CaptureCommand removed = ParseLine("1 port remove COM3");
    EXPECT_EQ(removed.action, CaptureAction::Port);
    EXPECT_TRUE(removed.portRemoved);
    EXPECT_EQ(removed.comNumber, 3u);
    EXPECT_EQ(removed.name, "remove COM3");
    const CaptureCommand arrived = ParseLine("1 port arrive COM255");
    EXPECT_FALSE(arrived.portRemoved);
    EXPECT_EQ(arrived.comNumber, 255u);
}

TEST(CaptureCommands, TheUtilitysAndItsDesktopsCommands) {
    using Kind = DesktopCommand::Kind;
    const DesktopCommand start = ParseLine("1 app start /logon  /o1").desktop;
    EXPECT_EQ(start.kind, Kind::AppStart);
    EXPECT_EQ(start.text, "/logon /o1");
    EXPECT_EQ(ParseLine("1 app start").desktop.text, "");
    EXPECT_EQ(ParseLine("1 app close").desktop.kind, Kind::AppClose);
    EXPECT_EQ(ParseLine("1 app answer No").desktop.number, 7);
    EXPECT_EQ(ParseLine("1 end").desktop.kind, Kind::End);
    EXPECT_EQ(ParseLine("1 desktop display-change").desktop.kind, Kind::DisplayChange);
    const DesktopCommand monitors =
        ParseLine("1 desktop monitors 1920x1080+0+0* 1280x1024+-1280+-100").desktop;
    ASSERT_EQ(monitors.monitors.size(), 2u);
    EXPECT_TRUE(monitors.monitors[0].primary);
    EXPECT_EQ(monitors.monitors[1].left, -1280);
    EXPECT_EQ(monitors.monitors[1].top, -100);
    EXPECT_EQ(monitors.monitors[1].height, 1024);
    EXPECT_FALSE(monitors.monitors[1].primary);
    EXPECT_EQ(ParseLine("1 process end Game.exe").desktop.text, "Game.exe");
    const DesktopCommand busy = ParseLine("1 port busy COM12").desktop;
    EXPECT_EQ(busy.kind, Kind::PortBusy);
    EXPECT_EQ(busy.number, 12);
    const DesktopCommand model = ParseLine("1 controller model \"TP 1000\" 7 00aF").desktop;
    EXPECT_EQ(model.kind, Kind::ControllerModel);
    EXPECT_EQ(model.text, "TP 1000");
    EXPECT_EQ(model.number, '7');
    EXPECT_EQ(model.checksum, 0x00AF);
    const DesktopCommand resolution = ParseLine("1 controller resolution 300 200 wide").desktop;
    EXPECT_EQ(resolution.x, 300);
    EXPECT_EQ(resolution.y, 200);
    EXPECT_TRUE(resolution.wide);
    const DesktopCommand sensors = ParseLine("1 controller sensors 2=1,0,30 40=255,4,0").desktop;
    EXPECT_EQ(sensors.kind, Kind::ControllerSensors);
    ASSERT_EQ(sensors.sensors.size(), 2u);
    EXPECT_EQ(sensors.sensors[1].first, 40u);
    EXPECT_EQ(sensors.sensors[1].second, (sim::SensorStatus{255, 4, 0}));
    const DesktopCommand levels = ParseLine("1 controller levels 120 15").desktop;
    EXPECT_EQ(levels.kind, Kind::ControllerLevels);
    EXPECT_EQ(levels.pressLevel, 120);
    EXPECT_EQ(levels.errorLevel, 15);
}

TEST(CaptureCommands, BadCommandsNameTheLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 wiggle\n", "c.capture:1: unknown command 'wiggle'"},
        {"1 Read\n", "c.capture:1: unknown command 'Read'"},
        {"1 ioctl\n",
         "c.capture:1: ioctl needs a control code: a name such as IOCTL_CALIB_START, or a number"},
        {"1 ioctl IOCTL_CALIB_BEGIN\n",
         "c.capture:1: 'IOCTL_CALIB_BEGIN' is neither a control code's name"},
        {"1 ioctl ioctl_calib_start\n", "c.capture:1: 'ioctl_calib_start' is neither"},
        {"1 ioctl 0x\n", "c.capture:1: '0x' is neither"},
        {"1 ioctl 0x100000000\n", "c.capture:1: '0x100000000' is neither"},
        {"1 ioctl 4294967296\n", "c.capture:1: '4294967296' is neither"},
        {"1 ioctl -1\n", "c.capture:1: '-1' is neither"},
        {"1 ioctl IOCTL_WRITE_TO_COMPORT 55 123\n",
         "c.capture:1: '123' is not a hex byte (one or two hex digits)"},
        {"1 read now\n", "c.capture:1: read takes no arguments, not 'now'"},
        {"1 unplug 3\n", "c.capture:1: unplug takes no arguments, not '3'"},
        {"1 plug a b\n", "c.capture:1: plug takes no arguments, not 'a b'"},
        {"1 pnp\n", "c.capture:1: pnp needs one of start, stop, stop-off, remove, add"},
        {"1 pnp restart\n",
         "c.capture:1: pnp needs one of start, stop, stop-off, remove, add, not "
         "'restart'"},
        {"1 pnp start stop\n", "c.capture:1: pnp needs one of"},
        {"1 power d3\n", "c.capture:1: power needs D0 or D3, not 'd3'"},
        {"1 power D2\n", "c.capture:1: power needs D0 or D3, not 'D2'"},
        {"1 controller\n",
         "c.capture:1: controller needs silent, answer, model, resolution, sensors or levels"},
        {"1 controller mute\n",
         "c.capture:1: controller needs silent, answer, model, resolution, sensors or levels, not "
         "'mute'"},
        {"1 controller sensors\n", "c.capture:1: controller sensors needs at least one"},
        {"1 controller sensors 0=1,2,3\n", "c.capture:1: '0=1,2,3' is not a sensor"},
        {"1 controller sensors 2=1,2\n", "c.capture:1: '2=1,2' is not a sensor"},
        {"1 controller sensors 2=1,2,256\n", "c.capture:1: '2=1,2,256' is not a sensor"},
        {"1 controller levels 100\n", "c.capture:1: controller levels needs <press> <error>"},
        {"1 controller levels 100 300\n", "c.capture:1: controller levels needs"},
        {"1 app\n", "c.capture:1: app needs start, close, answer or an act on a window"},
        {"1 app answer Maybe\n", "c.capture:1: app needs start [command line], close, answer"},
        {"1 end now\n", "c.capture:1: end takes no arguments"},
        {"1 desktop monitors 1920x1080+0+0\n",
         "c.capture:1: desktop monitors needs exactly one primary monitor"},
        {"1 desktop monitors 1920x1080*\n", "c.capture:1: '1920x1080*' is not a monitor"},
        {"1 process start\n", "c.capture:1: process needs start or end"},
        {"1 port busy COM0\n", "c.capture:1: port needs busy or free and COM<n> (1..255)"},
        {"1 port busy 3\n", "c.capture:1: port needs busy or free and COM<n>"},
        {"1 controller model RX 5 1A2B\n", "c.capture:1: controller model needs \"<name>\""},
        {"1 controller model \"A\" 55 1A2B\n", "c.capture:1: controller model needs"},
        {"1 controller model \"A\" 5 12345\n", "c.capture:1: controller model needs"},
        {"1 controller resolution 0 30\n", "c.capture:1: controller resolution needs <x> <y>"},
        {"1 controller resolution 40 30 narrow\n", "c.capture:1: controller resolution needs"},
        {"1 port remove\n", "c.capture:1: port needs remove or arrive and a port COM1..COM255"},
        {"1 port leave COM1\n", "c.capture:1: port needs busy, free, remove or arrive"},
        {"1 port remove COM0\n", "c.capture:1: port needs remove or arrive"},
        {"1 port remove COM256\n", "c.capture:1: port needs remove or arrive"},
        {"1 port remove 3\n", "c.capture:1: port needs remove or arrive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::ExpectRefused([&] { ParseCapture(c.text, "c.capture"); }, c.message);
    }
}

}  // namespace
}  // namespace orv::tools
