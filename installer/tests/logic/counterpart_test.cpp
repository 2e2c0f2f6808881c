#include "counterpart.h"

#include <gtest/gtest.h>

namespace orv::drvsetup {
namespace {

TEST(Counterpart, OnlyA32BitRunOnA64BitSystemHandsOverToA64BitProgram) {
    EXPECT_EQ(ChooseRunner(false, false), Runner::kThisProgram);
    EXPECT_EQ(ChooseRunner(false, true), Runner::kThisProgram);
    EXPECT_EQ(ChooseRunner(true, true), Runner::kCounterpart);
    EXPECT_EQ(ChooseRunner(true, false), Runner::kNobody);
}

TEST(Counterpart, LiesBesideTheProgram) {
    EXPECT_EQ(CounterpartPath(L"C:\\Program Files (x86)\\Orvanta\\drvsetup.exe"),
              L"C:\\Program Files (x86)\\Orvanta\\drvsetup64.exe");
    EXPECT_EQ(CounterpartPath(L"drvsetup.exe"), L"drvsetup64.exe");
}

TEST(Counterpart, GetsTheArgumentsAsTheyWereGiven) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"drvsetup.exe OrvIrSr.inf", L"OrvIrSr.inf"},
        {L"\"C:\\my setup\\drvsetup.exe\" \"C:\\my drv\\OrvIrSr.inf\" Root\\OrvIrSr",
         L"\"C:\\my drv\\OrvIrSr.inf\" Root\\OrvIrSr"},
        {L"\"C:\\a b\\drvsetup.exe\"\t  x.inf  ", L"x.inf  "},
        // A quoted name runs to the closing quote, and on to the next blank.
        {L"\"C:\\a\"b\\drvsetup.exe y.inf", L"y.inf"},
        {L"drvsetup.exe", L""},
        {L"\"C:\\unclosed drvsetup.exe x.inf", L""},
        {L"", L""},
    };
    for (const auto& [commandLine, args] : cases) {
        EXPECT_EQ(ArgumentsOf(commandLine), args) << commandLine;
    }
    EXPECT_EQ(CounterpartCommandLine(L"C:\\p q\\drvsetup64.exe", L"drvsetup \"a b.inf\" ID"),
              L"\"C:\\p q\\drvsetup64.exe\" \"a b.inf\" ID");
    EXPECT_EQ(CounterpartCommandLine(L"C:\\drvsetup64.exe", L"drvsetup"),
              L"\"C:\\drvsetup64.exe\"");
}

}  // namespace
}  // namespace orv::drvsetup
