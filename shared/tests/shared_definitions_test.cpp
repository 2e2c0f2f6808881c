/*
 * Pins the constants and small decoding functions shared by the driver, the utility and the
 * simulator to literal expected values, so that a changed definition fails here rather than in the
 * exchange between them. Control codes, registry value names, touch-mode bytes and status values
 * are compared with tables written out by hand. Where the input is a single byte, the tests run
 * through all 256 values. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "orv/control_codes.h"
#include "orv/controller_protocol.h"
#include "orv/hex_digits.h"
#include "orv/nt_status.h"
#include "orv/registry_values.h"

namespace {

// The codes as the utility's documentation lists them: a cross-check of the computed values.
TEST(ControlCodes, MatchTheDocumentedTable) {
    struct Row {
        uint32_t computed;
        uint32_t documented;
    };
    // Each code packs device type, access, function and method: 0x222024 is type 0x22 in the upper
    // half, then 0x809 shifted left by two, with access and method 0.
    const Row rows[] = {
        {orv::IOCTL_MOUS_EVENT, 0x222024},       {orv::IOCTL_VENDOR_REQUEST, 0x22203C},
        {orv::IOCTL_RESET_PIPE, 0x222060},       {orv::IOCTL_WAITINT, 0x222064},
        {orv::IOCTL_CALIB_START, 0x222068},      {orv::IOCTL_CALIB_END, 0x22206C},
        {orv::IOCTL_START_INT, 0x222070},        {orv::IOCTL_STOP_INT, 0x222074},
        {orv::IOCTL_TOUCH_DISABLE, 0x222078},    {orv::IOCTL_TOUCH_ENABLE, 0x22207C},
        {orv::IOCTL_OPEN_COMPORT, 0x222080},     {orv::IOCTL_CLOSE_COMPORT, 0x222084},
        {orv::IOCTL_WRITE_TO_COMPORT, 0x222088}, {orv::IOCTL_READ_FROM_COMPORT, 0x22208C},
        {orv::IOCTL_INIT_COMPORT, 0x222090},     {orv::IOCTL_TOUCH_DETECT, 0x222094},
        {orv::IOCTL_PORT_DETECT, 0x222098},      {orv::IOCTL_BUTTON_SELECT, 0x22209C},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.computed, row.documented) << std::hex << row.documented;
    }
    // Ties the table to the name list by count, so a code named there without a row here fails;
    // the names themselves are not compared.
    EXPECT_EQ(std::size(orv::kControlCodeNames), std::size(rows));
}

// These must equal the values the mouse class driver sends: 0x000F0203 is device type 0x0F,
// function 0x80 shifted left by two, and method 3 (neither).
TEST(ControlCodes, MouseClassCodesAreTheSystemsOwn) {
    EXPECT_EQ(orv::IOCTL_MOUSE_QUERY_ATTRIBUTES, 0x000F0000u);
    EXPECT_EQ(orv::IOCTL_INTERNAL_MOUSE_CONNECT, 0x000F0203u);
    EXPECT_EQ(orv::IOCTL_INTERNAL_MOUSE_DISCONNECT, 0x000F0403u);
    EXPECT_EQ(orv::IOCTL_INTERNAL_MOUSE_ENABLE, 0x000F0803u);
    EXPECT_EQ(orv::IOCTL_INTERNAL_MOUSE_DISABLE, 0x000F1003u);
}

TEST(RegistryValues, NamesFollowTheReadingOrder) {
    EXPECT_STREQ(orv::kDefaultValueNamesA[0], "DblHeight");
    EXPECT_STREQ(orv::kDefaultValueNamesA[static_cast<int>(orv::DefaultValue::LongP_Area)],
                 "LongP_Area");
    EXPECT_STREQ(orv::kMode1ValueNamesA[static_cast<int>(orv::Mode1Value::uOffsetY)], "uOffsetY");
    for (unsigned i = 0; i < std::size(orv::kMode1ValueNamesA); ++i) {
        const std::u16string wide = orv::kMode1ValueNames[i];
        // Building the narrow string cuts each 16-bit unit to a char, which keeps the text intact
        // only while the names are plain ASCII.
        EXPECT_EQ(std::string(wide.begin(), wide.end()), orv::kMode1ValueNamesA[i]);
    }
}

// The utility's touch-mode table: |TouchMode - 1| modulo 6 into D1 D4 D7 D5 D2 D7.
TEST(ControllerProtocol, TouchModeCommandFollowsTheTable) {
    struct Row {
        int32_t touchMode;
        uint8_t command;
    };
    // For 0 the distance is 1, giving D4; for 13 it is 12, remainder 0, giving D1. INT32_MIN needs
    // a wider type: its distance 2147483649 leaves 3, giving D5, whereas a wrapped 32-bit
    // subtraction would leave 1 and give D4.
    const Row rows[] = {{1, 0xD1},  {2, 0xD4},  {3, 0xD7},         {4, 0xD5},
                        {5, 0xD2},  {6, 0xD7},  {0, 0xD4},         {7, 0xD1},
                        {-1, 0xD7}, {13, 0xD1}, {INT32_MIN, 0xD5}, {INT32_MAX, 0xD1}};
    for (const Row& row : rows) {
        EXPECT_EQ(orv::TouchModeCommand(row.touchMode), row.command) << row.touchMode;
    }
}

// A stored value outside 1..6 lets every report through: the account tells it as mode 3.
TEST(ControllerProtocol, EachTouchModeHasItsMeaningAndAnyOtherValueMeansEverything) {
    for (int32_t mode = 1; mode <= orv::kTouchModeCount; ++mode) {
        EXPECT_EQ(orv::TouchModeMeaningOf(mode).mode, mode);
    }
    for (const int32_t other : {0, 7, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(orv::TouchModeMeaningOf(other).mode, orv::kTouchModeEverything) << other;
    }
    EXPECT_STREQ(orv::TouchModeMeaningOf(orv::kTouchModeClick).caption, "#3 Button(Click)");
    EXPECT_STREQ(orv::TouchModeMeaningOf(0).effect, "press, move and release");
}

TEST(ControllerProtocol, AcknowledgementsAreTouchModeBytesWithReportBits) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Equivalent to a high nibble of D with at least one of the low three bits set, which is
        // why D0 and D8 are both left out.
        const bool expected = byte >= 0xD1 && byte <= 0xDF && byte != 0xD8;
        EXPECT_EQ(orv::IsTouchModeAcknowledgement(static_cast<uint8_t>(byte)), expected) << byte;
    }
}

// The driver maps a damaged report with its non-digits as 0; the calibration screen drops it.
TEST(HexDigits, FourDigitsMakeASigned16BitWordAndANonDigitMarksItDamaged) {
    // The characters of "z:/@" include the direct neighbours of the digit ranges: '/' precedes
    // '0', ':' follows '9' and '@' precedes 'A'. In "0G1F" the G becomes 0, leaving 0x001F, or 31.
    const struct {
        const char* digits;
        int16_t value;
        bool damaged;
    } cases[] = {
        {"0A1F", 2591, false}, {"0a1f", 2591, false},   {"0G1F", 31, true},
        {"FFFF", -1, false},   {"7FFF", 32767, false},  {"8000", -32768, false},
        {"z:/@", 0, true},     {"1234", 0x1234, false}, {"123 ", 0x1230, true},
    };
    for (const auto& c : cases) {
        const auto* digits = reinterpret_cast<const uint8_t*>(c.digits);
        // Cleared for each case because DecodeHexWord only ever sets the flag and never resets it.
        bool damaged = false;
        EXPECT_EQ(orv::DecodeHexWord(digits, &damaged), c.value) << c.digits;
        EXPECT_EQ(damaged, c.damaged) << c.digits;
        EXPECT_EQ(orv::DecodeHexWord(digits), c.value) << c.digits;
    }
}

// Every byte, as the last digit: its digit value, or 0 and damaged, as HexDigitValue tells.
TEST(HexDigits, EveryByteDecodesAsItsDigitValue) {
    for (int byte = 0; byte < 256; ++byte) {
        const uint8_t digits[4] = {'0', '0', '0', static_cast<uint8_t>(byte)};
        // Where char is signed, bytes from 128 up turn negative here and must still come out as no
        // digit.
        const int value = orv::HexDigitValue(static_cast<char>(byte));
        bool damaged = false;
        EXPECT_EQ(orv::DecodeHexWord(digits, &damaged), value < 0 ? 0 : value) << byte;
        EXPECT_EQ(damaged, value < 0) << byte;
    }
}

// STATUS_PENDING counts as success although the request has not ended, so NtSuccess alone does not
// tell that a result is ready.
TEST(NtStatus, SuccessIsNonNegative) {
    EXPECT_TRUE(orv::NtSuccess(orv::STATUS_PENDING));
    EXPECT_FALSE(orv::NtSuccess(orv::STATUS_DEVICE_BUSY));
    EXPECT_FALSE(orv::NtSuccess(orv::STATUS_CANCELLED));
}

}  // namespace
