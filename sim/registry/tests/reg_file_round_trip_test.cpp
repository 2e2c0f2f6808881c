/*
 * Checks the writer and the reader against each other: a sample registry is saved, loaded back and
 * compared as a whole, in memory and through a real file. One test fixes the exact bytes of the
 * output, since a matching mistake in both directions would pass a round trip. The rest cover
 * names that cannot be written and a file that cannot be created.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "sim/registry/reg_file.h"

namespace orv::sim::registry {
namespace {

// A model with every kind of value and name the format has to carry.
Registry Sample() {
    Registry reg;
    Key* key = reg.CreateKey("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Svc");
    key->SetValue(Value::Dword("TouchMode", 3));
    // Has the top bit set and must come out as the unsigned digits fffffff6.
    key->SetValue(Value::Dword("Negative", 0xFFFFFFF6));
    key->SetValue(*Value::String("", "default"));
    key->SetValue(*Value::String("Quote \"and\" back\\slash", "C:\\a \"b\" ;c"));
    key->SetValue(*Value::String("Unicode \xC3\xA9", "\xE2\x82\xAC \xF0\x9F\x98\x80"));
    key->SetValue(*Value::String("Lines", "one\r\ntwo"));  // not writable as "text"
    key->SetValue(*Value::String("Expand", "%SystemRoot%\\x", kRegExpandSz));
    // The empty last string adds a terminator of its own, which must not be dropped on the way.
    key->SetValue(*Value::MultiString("Multi", {"a", "b", ""}));
    key->SetValue(Value::Qword("Quad", 0x8000000000000001));
    key->SetValue(Value{"None", kRegNone, {}});
    // Two bytes are not a DWORD, so this is written as hex(4):01,02.
    key->SetValue(Value{"ShortDword", kRegDword, {1, 2}});
    // Three bytes cannot be a terminated UTF-16 string, so this is written as hex(1):41,00,00.
    key->SetValue(Value{"OddSz", kRegSz, {0x41, 0, 0}});
    key->SetValue(Value{"Type", 0x12345, {0xAB}});
    std::vector<uint8_t> long_data;
    // Runs through all 256 byte values, starts again at 0 and is long enough to wrap over many
    // lines.
    for (int i = 0; i < 300; ++i) {
        long_data.push_back(static_cast<uint8_t>(i));
    }
    key->SetValue(Value{"Long", kRegBinary, long_data});
    // The bracket in the name is written unescaped, so the reader must not end the key at the
    // first one. The key also has no values.
    reg.CreateKey("HKEY_LOCAL_MACHINE\\SYSTEM\\Empty]Key");
    reg.CreateKey("HKEY_CURRENT_USER\\Software\\A\\B")->SetValue(Value::Dword("x", 0));
    return reg;
}

TEST(RegFileRoundTrip, SavedFilesLoadBackToTheSameModel) {
    const Registry original = Sample();
    for (auto encoding : {RegFileEncoding::Utf8, RegFileEncoding::Utf16Le}) {
        const std::string text = SaveRegText(original, encoding);
        Registry loaded;
        ImportRegText(text, "saved.reg", loaded);
        EXPECT_EQ(loaded, original) << text;
        // Saving the loaded model again must give identical text, so the order of keys and values
        // has to survive too.
        EXPECT_EQ(SaveRegText(loaded, encoding), text);
    }
}

TEST(RegFileRoundTrip, WritesTheLayoutRegeditWrites) {
    Registry reg;
    Key* key = reg.CreateKey("HKEY_CURRENT_USER\\T");
    key->SetValue(Value::Dword("D", 0x2A));
    key->SetValue(*Value::String("S", "a\\b"));
    // Thirty bytes force one wrap: 23 fit on the first line after the 8 characters of "B"=hex: and
    // 7 follow on the next.
    std::vector<uint8_t> data(30, 0xAB);
    key->SetValue(Value{"B", kRegBinary, data});
    key->SetValue(*Value::String("E", "x", kRegExpandSz));
    EXPECT_EQ(
        SaveRegText(reg),
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER]\r\n\r\n"
        "[HKEY_CURRENT_USER\\T]\r\n"
        "\"D\"=dword:0000002a\r\n"
        "\"S\"=\"a\\\\b\"\r\n"
        "\"B\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\r\n"
        "  ab,ab,ab,ab,ab,ab,ab\r\n"
        "\"E\"=hex(2):78,00,00,00\r\n"
        "\r\n");
}

TEST(RegFileRoundTrip, RefusesNamesTheFormatCannotCarry) {
    Registry reg;
    reg.CreateKey("HKCU\\T")->SetValue(Value::Dword("two\nlines", 1));
    // A bad name is reported as std::invalid_argument, not as the RegFileError used for file
    // failures.
    EXPECT_THROW(SaveRegText(reg), std::invalid_argument);
}

TEST(RegFileRoundTrip, ThroughAFile) {
    // The process id keeps test runs at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("orv-round-trip-" + std::to_string(getpid()) + ".reg");
    SaveRegFile(path, Sample(), RegFileEncoding::Utf16Le);
    EXPECT_EQ(LoadRegFile(path), Sample());
    std::filesystem::remove(path);
    EXPECT_THROW(SaveRegFile(std::filesystem::path("/nonexistent-dir/x.reg"), Sample()),
                 RegFileError);
}

}  // namespace
}  // namespace orv::sim::registry
