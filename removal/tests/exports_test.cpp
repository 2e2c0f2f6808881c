/*
 * Checks what the library offers to programs linked against it: names that resolve, an integer
 * that starts at zero, and a constructor and assignment called directly through their exported
 * addresses.
 */
#include <gtest/gtest.h>

#include "orvsys01_library.h"

namespace orv::removal::testing {
namespace {

TEST(Exports, EveryExportIsFoundByItsExportedName) {
    ASSERT_NE(LibraryModule(), nullptr) << "OrvSys01.dll does not load";
    for (const char* name : kExportNames) {
        EXPECT_NE(GetProcAddress(LibraryModule(), name), nullptr) << name;
    }
}

TEST(Exports, TheExportedIntegerIsZeroAtLoad) {
    ASSERT_NE(Library().nInstallDll, nullptr);
    EXPECT_EQ(*Library().nInstallDll, 0);
}

TEST(Exports, ConstructorLeavesTheMemberAndAssignmentCopiesIt) {
    ASSERT_NE(Library().CInstallDllConstructor, nullptr);
    ASSERT_NE(Library().CInstallDllAssign, nullptr);
    // A plain int serves as the object. Its nonzero pattern would reveal a constructor that
    // cleared the member.
    int object = 0x5A5A5A5A;
    EXPECT_EQ(Library().CInstallDllConstructor(&object), &object);
    EXPECT_EQ(object, 0x5A5A5A5A);
    const int other = 1234;
    EXPECT_EQ(Library().CInstallDllAssign(&object, &other), &object);
    EXPECT_EQ(object, 1234);
}

}  // namespace
}  // namespace orv::removal::testing
