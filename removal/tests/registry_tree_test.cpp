/*
 * Checks the library's DeleteRegKeysEx against real registry trees built with RegistryTestKey.
 * Each test creates its subkeys, calls the export and judges it by both the return value and the
 * keys that remain. The expected result is 1 when the key itself goes, and 0 when it stays or was
 * missing.
 */
#include <gtest/gtest.h>

#include "orvsys01_library.h"
#include "registry_test_key.h"

namespace orv::removal::testing {
namespace {

TEST(DeleteRegKeysEx, ThreeLevelsOfSubkeysAndTheKeyItself) {
    ASSERT_NE(Library().DeleteRegKeysEx, nullptr);
    RegistryTestKey key("Tree");
    for (const char* sub : {"A\\A1\\A11", "A\\A1\\A12", "A\\A2", "B\\B1\\B11", "C"}) {
        key.Create(sub);
    }
    EXPECT_EQ(Library().DeleteRegKeysEx(HKEY_CURRENT_USER, key.path().c_str(), TRUE), 1);
    EXPECT_FALSE(KeyExists(key.path()));
}

TEST(DeleteRegKeysEx, WithoutTheFlagTheKeyStaysEmpty) {
    RegistryTestKey key("Emptied");
    key.Create("A\\A1\\A11");
    key.Create("B");
    EXPECT_EQ(Library().DeleteRegKeysEx(HKEY_CURRENT_USER, key.path().c_str(), FALSE), 0);
    EXPECT_TRUE(KeyExists(key.path()));
    // The return value 0 also stands for a missing key, so these lookups are what prove the
    // subkeys were deleted.
    EXPECT_FALSE(KeyExists(key.Below("A")));
    EXPECT_FALSE(KeyExists(key.Below("B")));
}

TEST(DeleteRegKeysEx, AMissingKeyGivesZero) {
    RegistryTestKey key("Missing");
    for (BOOL deleteSelf : {TRUE, FALSE}) {
        EXPECT_EQ(
            Library().DeleteRegKeysEx(HKEY_CURRENT_USER, key.Below("Nothing").c_str(), deleteSelf),
            0);
    }
}

TEST(DeleteRegKeysEx, ATreeWhosePathsPassTheOld255ByteLimitIsDeletedWhole) {
    RegistryTestKey key("Deep");
    const std::string level(100, 'k');
    const std::string deep = level + "\\" + level + "\\" + level + "\\" + level;
    key.Create(deep);
    // Four levels of 100 and three separators make 403 characters; the 26 of the test key's path
    // and one more separator bring it to 430.
    ASSERT_GT(key.Below(deep).size(), 400u);
    key.Create(level + "\\" + level + "\\second");
    EXPECT_EQ(Library().DeleteRegKeysEx(HKEY_CURRENT_USER, key.path().c_str(), TRUE), 1);
    EXPECT_FALSE(KeyExists(key.path()));
}

}  // namespace
}  // namespace orv::removal::testing
