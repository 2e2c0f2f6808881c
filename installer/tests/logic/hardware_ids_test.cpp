#include "hardware_ids.h"

#include <gtest/gtest.h>

namespace orv::drvsetup {
namespace {

using namespace std::string_literals;

TEST(HardwareIds, SplitMultiString) {
    EXPECT_EQ(SplitMultiString(L"A\0B\\C\0\0"s), (std::vector<std::wstring>{L"A", L"B\\C"}));
    EXPECT_EQ(SplitMultiString(L"\0\0"s), std::vector<std::wstring>{});
    EXPECT_EQ(SplitMultiString(L""s), std::vector<std::wstring>{});
    // Stored data without its terminating zeros still yields its last text.
    EXPECT_EQ(SplitMultiString(L"A\0B"s), (std::vector<std::wstring>{L"A", L"B"}));
    // Texts after the empty one that ends the list are not part of it.
    EXPECT_EQ(SplitMultiString(L"A\0\0B\0\0"s), std::vector<std::wstring>{L"A"});
}

TEST(HardwareIds, MultiStringOfOneIdEndsWithTwoZeros) {
    EXPECT_EQ(MultiStringOf(L"ORV\\Touch"), L"ORV\\Touch\0\0"s);
    EXPECT_EQ(MultiStringOf(L""), L"\0\0"s);
}

TEST(HardwareIds, CaseBlindComparison) {
    EXPECT_TRUE(SameIdIgnoringCase(L"root\\OrvTouch", L"ROOT\\orvtouch"));
    EXPECT_FALSE(SameIdIgnoringCase(L"ROOT\\ORVTOUCH", L"ROOT\\ORVTOUCH2"));
    EXPECT_FALSE(SameIdIgnoringCase(L"ROOT\\ORV_", L"ROOT\\ORV\x7F"));
}

TEST(HardwareIds, OnlyTheIdUsbItselfIsTheUsbOne) {
    for (const wchar_t* id : {L"usb", L"USB", L"Usb"}) {
        EXPECT_TRUE(IsUsbId(id)) << id;
    }
    for (const wchar_t* id : {L"USB\\VID_1234&PID_0001", L"usb2", L"us", L"", L"ROOT\\USB"}) {
        EXPECT_FALSE(IsUsbId(id));
    }
}

}  // namespace
}  // namespace orv::drvsetup
