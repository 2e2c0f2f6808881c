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

TEST(DeleteRegKeysEx, APathThatLeadsNowhereBelowTheRootIsRefused) {
    // A handle to a test key stands in for a hive: without a path below it, the call would empty
    // it as it would empty HKEY_CURRENT_USER.
    RegistryTestKey key("Hive");
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.path().c_str(), 0, KEY_ALL_ACCESS, &root),
              ERROR_SUCCESS);
    for (const char* path : {static_cast<const char*>(nullptr), "", "\\", "\\\\"}) {
        for (BOOL deleteSelf : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(path != nullptr ? path : "(none)") +
                         (deleteSelf ? ", deleting itself" : ""));
            key.Create("A\\A1");
            key.Create("B");
            EXPECT_EQ(Library().DeleteRegKeysEx(root, path, deleteSelf), 0);
            EXPECT_TRUE(KeyExists(key.Below("A\\A1")));
            EXPECT_TRUE(KeyExists(key.Below("B")));
        }
    }
    RegCloseKey(root);
    EXPECT_TRUE(KeyExists(key.path()));
}

}  // namespace
}  // namespace orv::removal::testing
