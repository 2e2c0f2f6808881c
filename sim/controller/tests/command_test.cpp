/*
 * Checks the controller's answers to host commands byte for byte and at exact virtual times. Most
 * tests go through Exchange, which sends from the host, lets the simulated world run and returns
 * only the bytes received meanwhile. Tests that need other settings apply them first with Rebuild
 * or SetSettings. The command log and the counters then show what a reply cannot, such as arrival
 * times and dropped bytes.
 */
#include <string>

#include "sim/controller/tests/controller_fixture.h"

namespace orv::sim::testing {
namespace {

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Error, off level and on level of a sensor that no test has changed, equal to the initial values
// in SensorStatus.
const Bytes kDefaultSensor = {0, 20, 200};

struct ReplyCase {
    const char* name;
    Bytes command;
    Bytes reply;
};

using CommandReplies = ControllerTest;

TEST_F(CommandReplies, EachCommandGetsItsReplyBytes) {
    // The cases run in turn on one controller, so each also shows that the command before it left
    // nothing behind. An empty reply means the controller must stay silent. The wide requests
    // carry their numbers low byte first: 0x6F 0x00 to 0x70 0x00 asks for sensors 111 and 112, and
    // the backwards one runs from 256 to 255.
    const ReplyCase cases[] = {
        {"probe", {0x11, 0x11}, {0x11, 0x11}},
        {"start", {0x11, 0x41}, {0x11, 0x41, 0x06}},
        {"stop", {0x11, 0x40}, {0x11, 0x40, 0x06}},
        {"information", {0x11, 0x55}, Concat({{0x55, '5', 0x2B, 0x1A}, Text("RX-TP50         ")})},
        {"resolution", {0x11, 0x33}, {0x33, 64, 48, 100, 0, 10}},
        {"touch mode", {0x11, 0xD5}, {0xD5}},
        {"sensor check mode", {0x11, 0xD0}, {}},
        {"boot answer", {0x11, 0x42, 0x06}, {}},
        {"short sensor status",
         {0x11, 0x22, 1, 3},
         Concat({{0x22}, kDefaultSensor, kDefaultSensor, kDefaultSensor})},
        {"wide sensor status",
         {0x11, 0x24, 0x6F, 0x00, 0x70, 0x00},
         Concat({{0x24, 2, 0}, kDefaultSensor, kDefaultSensor})},
        {"short range backwards", {0x11, 0x22, 5, 4}, {}},
        {"wide range backwards", {0x11, 0x24, 0x00, 0x01, 0xFF, 0x00}, {}},
        // A 0x11 among the arguments is a sensor number, not the start of a command.
        {"lead byte as argument", {0x11, 0x22, 0x11, 0x11}, Concat({{0x22}, kDefaultSensor})},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_EQ(Exchange(c.command), c.reply) << c.name;
    }
}

TEST_F(CommandReplies, AnswerStartsAfterTheProcessingDelayAndIsPacedAtTheLineRate) {
    Exchange({0x11, 0x55});
    ASSERT_EQ(controller().Commands().size(), 1u);
    const Time commandEnd = controller().Commands()[0].at;
    EXPECT_EQ(commandEnd, 2 * line_.ByteTime());

    const std::vector<Time> times = host_.times();
    ASSERT_EQ(times.size(), 20u);
    for (size_t i = 0; i < times.size(); ++i) {
        // Times are taken when a byte has fully arrived, hence i + 1: the first reply byte is
        // there one byte time after the 2 ms delay, and the others follow without gaps.
        EXPECT_EQ(times[i],
                  commandEnd + 2 * kMillisecond + static_cast<Time>(i + 1) * line_.ByteTime())
            << "byte " << i;
    }
}

TEST_F(CommandReplies, ProcessingDelayIsConfigurable) {
    TouchControllerSettings settings;
    settings.processingDelay = 7 * kMillisecond;
    Rebuild(settings);
    Exchange({0x11, 0x11});
    ASSERT_EQ(host_.times().size(), 2u);
    // Two byte times for the command, the 7 ms delay, then one byte time for the first byte of the
    // answer.
    EXPECT_EQ(host_.times()[0], 2 * line_.ByteTime() + 7 * kMillisecond + line_.ByteTime());
}

TEST_F(CommandReplies, InformationReplyCarriesTheConfiguredIdentity) {
    TouchControllerSettings settings;
    settings.version = 'A';
    settings.checksum = 0xBEEF;
    settings.model = "TM-0123456789ABCDEF";  // longer than the 16 bytes of the reply
    Rebuild(settings);
    // The checksum 0xBEEF goes out as EF BE, and the 19-character name loses its last three
    // characters.
    EXPECT_EQ(Exchange({0x11, 0x55}), Concat({{0x55, 'A', 0xEF, 0xBE}, Text("TM-0123456789ABC")}));

    settings.model = "";
    // The new settings reach the running controller without a rebuild. The empty name must still
    // fill its field, with 16 blanks, so the reply keeps its length.
    controller().SetSettings(settings);
    EXPECT_EQ(Exchange({0x11, 0x55}), Concat({{0x55, 'A', 0xEF, 0xBE}, Bytes(16, ' ')}));
}

struct ResolutionCase {
    uint16_t x;
    uint16_t y;
    bool wide;
    Bytes reply;
};

TEST_F(CommandReplies, ResolutionUsesTheWideFormWhenACountDoesNotFitOrWhenAskedTo) {
    // 255 is the largest count that keeps the short form. 300 is 0x012C and goes out as 2C 01. In
    // the third case only Y is too large, yet X is widened as well, and the last case gets the
    // wide form purely by asking for it.
    const ResolutionCase cases[] = {
        {255, 255, false, {0x33, 0xFF, 0xFF, 7, 8, 9}},
        {300, 48, false, {0x34, 0x2C, 0x01, 0x30, 0x00, 7, 8, 9}},
        {64, 256, false, {0x34, 0x40, 0x00, 0x00, 0x01, 7, 8, 9}},
        {64, 48, true, {0x34, 0x40, 0x00, 0x30, 0x00, 7, 8, 9}},
    };
    for (const ResolutionCase& c : cases) {
        TouchControllerSettings settings;
        settings.sensorsX = c.x;
        settings.sensorsY = c.y;
        settings.wideResolution = c.wide;
        settings.resolutionExtra = {7, 8, 9};
        controller().SetSettings(settings);
        EXPECT_EQ(Exchange({0x11, 0x33}), c.reply) << c.x << " x " << c.y;
    }
}

TEST_F(CommandReplies, SensorsAreNumberedOverXThenYAndOutsideOnesAnswerZero) {
    TouchControllerSettings settings;
    settings.sensorsX = 2;
    settings.sensorsY = 1;
    settings.sensorDefault = {0, 30, 150};
    Rebuild(settings);
    controller().SetSensor(3, {1, 2, 3});

    // Two sensors over X and one over Y are numbered 1 to 3, so number 3 is the Y sensor set
    // above. Numbers 0 and 4 lie just outside on either side and answer with zeros instead of
    // shortening the reply.
    EXPECT_EQ(Exchange({0x11, 0x22, 0, 4}),
              Concat({{0x22}, {0, 0, 0}, {0, 30, 150}, {0, 30, 150}, {1, 2, 3}, {0, 0, 0}}));

    settings.sensorsX = 200;
    settings.sensorsY = 150;
    controller().SetSettings(settings);
    controller().SetSensor(301, {9, 8, 7});
    // 0x012C and 0x012D are sensors 300 and 301, within the 350 now configured but beyond what the
    // one-byte command can address.
    EXPECT_EQ(Exchange({0x11, 0x24, 0x2C, 0x01, 0x2D, 0x01}),
              Concat({{0x24, 2, 0}, {0, 30, 150}, {9, 8, 7}}));
}

TEST_F(CommandReplies, CommandsAreLoggedWithTheArrivalOfTheirLastByte) {
    host_.Send({0x11, 0x41});
    kernel_.RunFor(10 * kMillisecond);
    host_.Send({0x11, 0x22, 1, 64});
    kernel_.RunFor(300 * kMillisecond);

    const std::vector<ReceivedCommand> commands = controller().Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].bytes, (Bytes{0x11, 0x41}));
    EXPECT_EQ(commands[0].at, 2 * line_.ByteTime());
    EXPECT_EQ(commands[1].bytes, (Bytes{0x11, 0x22, 1, 64}));
    // The time is that of the fourth byte, counted from the moment of sending at 10 ms, and not
    // that of the lead byte.
    EXPECT_EQ(commands[1].at, 10 * kMillisecond + 4 * line_.ByteTime());

    // The reply to sensors 1..64: 0x22 and 192 bytes.
    EXPECT_EQ(host_.size(), 3u + 193u);
    const ControllerCounters counters = controller().counters();
    // Two bytes for the start command and four for the sensor request. Frames are counted as whole
    // replies, so the 193-byte one adds just one.
    EXPECT_EQ(counters.bytesReceived, 6u);
    EXPECT_EQ(counters.commands, 2u);
    EXPECT_EQ(counters.starts, 1u);
    EXPECT_EQ(counters.sensorReplies, 1u);
    EXPECT_EQ(counters.framesSent, 2u);
}

TEST_F(CommandReplies, StrayBytesAndUnknownCodesAreSkippedUntilTheNextCommand) {
    // Strays, an unknown code after a lead byte, a touch-mode byte outside the touch modes.
    EXPECT_EQ(Exchange({0x00, 0xFF, 0x55, 0x11, 0x99, 0x11, 0xD8, 0x11, 0x11}),
              (Bytes{0x11, 0x11}));
    // Three strays, then two pairs of a lead byte and an unknown code: 3 + 2 + 2 = 7. 0x55 is a
    // valid code, but without a lead byte before it, it is a stray like the others.
    EXPECT_EQ(controller().counters().bytesDropped, 7u);
    ASSERT_EQ(controller().Commands().size(), 1u);
    EXPECT_EQ(controller().Commands()[0].bytes, (Bytes{0x11, 0x11}));
}

TEST_F(CommandReplies, ATruncatedCommandIsAbandonedAfterTheCommandTimeOut) {
    // Without the time-out the next command's lead byte would be taken as the missing argument.
    EXPECT_EQ(Exchange({0x11, 0x22, 1}, 60 * kMillisecond), Bytes{});
    EXPECT_EQ(Exchange({0x11, 0x33}), (Bytes{0x33, 64, 48, 100, 0, 10}));
    // The three held bytes are dropped only when the next command's lead byte arrives and the gap
    // is measured, so the count is checked after the second exchange. That gap is 60 ms less two
    // byte times.
    EXPECT_EQ(controller().counters().bytesDropped, 3u);
}

TEST_F(CommandReplies, BootNoticeAndTheHostsAnswer) {
    controller().SendBootNotice();
    kernel_.RunFor(5 * kMillisecond);
    EXPECT_EQ(host_.bytes(), Bytes{0x42});

    // 0x15 completes the command as well as 0x06 does, but only 0x06 counts as an answer to the
    // notice. Neither gets a reply.
    EXPECT_EQ(Exchange({0x11, 0x42, 0x15}), Bytes{});
    EXPECT_EQ(controller().counters().bootAnswers, 0u);
    EXPECT_EQ(Exchange({0x11, 0x42, 0x06}), Bytes{});
    EXPECT_EQ(controller().counters().bootAnswers, 1u);
    EXPECT_EQ(controller().counters().bootNotices, 1u);
}

TEST_F(CommandReplies, BootNoticeAtPowerUpWhenConfigured) {
    // With default settings the controller stays silent. As the host has recorded nothing up to
    // here, the 0x42 below can come only from the rebuilt controller.
    kernel_.RunFor(5 * kMillisecond);
    EXPECT_TRUE(host_.bytes().empty());

    TouchControllerSettings settings;
    settings.bootNotice = true;
    Rebuild(settings);
    kernel_.RunFor(5 * kMillisecond);
    EXPECT_EQ(host_.bytes(), Bytes{0x42});
}

}  // namespace
}  // namespace orv::sim::testing
