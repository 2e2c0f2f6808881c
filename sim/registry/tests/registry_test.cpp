/*
 * Pins down how the registry model stores and finds keys and values: paths and names match
 * whatever their case, the spelling stored first is kept, and deleting a key takes its subtree
 * along. Bad paths go both through the static CheckKeyPath, which returns the problem as text or
 * nullopt, and through CreateKey, which returns null for them. Value data is compared byte by
 * byte, because a value carries its type and raw bytes, and AsString and AsDword decode them on
 * request.
 */
#include "sim/registry/registry.h"

#include <gtest/gtest.h>

namespace orv::sim::registry {
namespace {

TEST(Registry, KeysAndValuesAreFoundWhateverTheirCase) {
    Registry reg;
    Key* key = reg.CreateKey("HKEY_LOCAL_MACHINE\\SYSTEM\\Services\\OrvTmIrSr");
    ASSERT_NE(key, nullptr);
    key->SetValue(Value::Dword("TouchMode", 3));

    // Comparing pointers rather than names shows that CreateKey on an existing path returns the
    // key already there and adds no second one.
    EXPECT_EQ(reg.FindKey("hklm\\system\\SERVICES\\orvtmirsr"), key);
    EXPECT_EQ(reg.CreateKey("HKLM\\System\\Services\\ORVTMIRSR"), key);
    const Value* value =
        reg.FindValue("HKEY_LOCAL_MACHINE\\SYSTEM\\Services\\OrvTmIrSr", "touchmode");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->AsDword(), 3u);
    // The short root name is stored under the full one; one root, one key chain.
    ASSERT_EQ(reg.roots().size(), 1u);
    EXPECT_EQ(reg.roots().front().name(), "HKEY_LOCAL_MACHINE");
}

TEST(Registry, ReplacingAValueKeepsItsSpellingAndPlace) {
    Key key("K");
    key.SetValue(Value::Dword("First", 1));
    key.SetValue(Value::Dword("Second", 2));
    key.SetValue(*Value::String("FIRST", "text"));
    ASSERT_EQ(key.values().size(), 2u);
    EXPECT_EQ(key.values()[0].name, "First");
    EXPECT_EQ(key.values()[0].type, kRegSz);
    EXPECT_EQ(key.values()[0].AsString(), "text");
    EXPECT_TRUE(key.DeleteValue("first"));
    EXPECT_FALSE(key.DeleteValue("first"));
    EXPECT_EQ(key.values().size(), 1u);
}

TEST(Registry, DeletingAKeyRemovesEverythingBelowIt) {
    Registry reg;
    reg.CreateKey("HKCU\\A\\B\\C")->SetValue(Value::Dword("x", 1));
    reg.CreateKey("HKCU\\A\\D");
    // B goes with its child C still inside, while its sibling D stays. Deleting B again, or a path
    // that never existed, returns false.
    EXPECT_TRUE(reg.DeleteKey("HKCU\\a\\b"));
    EXPECT_EQ(reg.FindKey("HKCU\\A\\B\\C"), nullptr);
    EXPECT_NE(reg.FindKey("HKCU\\A\\D"), nullptr);
    EXPECT_FALSE(reg.DeleteKey("HKCU\\A\\B"));
    EXPECT_FALSE(reg.DeleteKey("HKCU\\Missing\\Deeper"));
}

TEST(Registry, RefusesPathsTheSystemWouldRefuse) {
    struct Case {
        const char* path;
        const char* problem;
    };
    const Case cases[] = {
        {"HKEY_NOWHERE\\A", "unknown root key 'HKEY_NOWHERE'"},
        {"", "unknown root key ''"},
        {"HKLM\\A\\\\B", "empty key name in the path"},
        {"HKLM\\A\\", "empty key name in the path"},
        {"HKLM\\A\tB", "key name 'A\tB' holds a control character"},
    };
    Registry reg;
    std::string deep = "HKLM";
    // The root does not count as a level: HKLM plus 512 names is accepted, and the 513th is
    // refused.
    for (size_t i = 0; i < kMaxKeyDepth; ++i) {
        deep += "\\k";
    }
    EXPECT_NE(reg.CreateKey(deep), nullptr);
    EXPECT_EQ(Registry::CheckKeyPath(deep + "\\k"), "a key path deeper than 512 levels");
    EXPECT_NE(reg.CreateKey("HKLM\\" + std::string(255, 'n')), nullptr);
    EXPECT_EQ(Registry::CheckKeyPath("HKLM\\" + std::string(256, 'n')),
              "a key name longer than 255 characters");
    // Starts again with an empty registry, so that the check of the roots after the loop sees only
    // what refused paths might have left behind.
    reg = Registry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Registry::CheckKeyPath(c.path), c.problem);
        EXPECT_EQ(reg.CreateKey(c.path), nullptr);
    }
    EXPECT_TRUE(reg.roots().empty());
    EXPECT_EQ(Registry::CheckKeyPath("HKCC"), std::nullopt);
}

TEST(Registry, StringDataIsUtf16WithItsTerminator) {
    auto value = Value::String("v", "A\xC3\xA9");  // "Aé"
    ASSERT_TRUE(value);
    // The two bytes C3 A9 are one code point, U+00E9, so the data is two code units and a zero
    // unit: six bytes.
    EXPECT_EQ(value->data, (std::vector<uint8_t>{0x41, 0, 0xE9, 0, 0, 0}));
    EXPECT_EQ(value->AsString(), "A\xC3\xA9");

    auto multi = Value::MultiString("m", {"a", "b"});
    // Each string ends with a zero unit and the list with one more: 4 + 4 + 2 = 10 bytes.
    EXPECT_EQ(multi->data, (std::vector<uint8_t>{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
    EXPECT_EQ(multi->AsString(), std::nullopt);  // holds more than one terminator

    EXPECT_FALSE(Value::String("bad", "\xC3"));
    // Three bytes do not divide into 16-bit units, and two are too few for a DWORD: both give
    // nullopt, not a partial value.
    EXPECT_EQ((Value{"odd", kRegSz, {0x41, 0, 0}}).AsString(), std::nullopt);
    EXPECT_EQ((Value{"short", kRegDword, {1, 0}}).AsDword(), std::nullopt);
    EXPECT_EQ(Value::Qword("q", 0x0102030405060708).data,
              (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace orv::sim::registry
