/*
 * Tests the import of registry files, from text through ImportRegText and from disk through
 * LoadRegFile. Most cases build the file as a string, import it into a Registry and look at the
 * resulting keys and values. The others feed in malformed or unreadable input and check the
 * error's message, file and line, or that the target registry is unchanged. The inputs cover UTF-8
 * and UTF-16 text and both header versions.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sim/registry/reg_file.h"
#include "sim/registry/text_encoding.h"

namespace orv::sim::registry {
namespace {

constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Test";

// The fixed name "test.reg" is what the expected error messages below start with.
Registry Import(const std::string& text) {
    Registry reg;
    ImportRegText(text, "test.reg", reg);
    return reg;
}

// Takes ints so that a list can mix characters and numbers; each is cut to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) {
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

TEST(RegFileReader, ReadsEveryKindOfValue) {
    const Registry reg = Import(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; the settings\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n"
        "\"Mode\"=dword:00000003\r\n"
        "\"Short\"=DWORD:ff\r\n"
        "\"Path\"=\"C:\\\\dir \\\"quoted\\\" ; not a comment\"\r\n"
        "@=\"default\"\r\n"
        "  \"Spaced\" = dword:1 ; trailing comment\r\n"
        "\"Blob\"=hex:01,a,FF\r\n"
        "\"Empty\"=hex:\r\n"
        "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
        "\"Multi\"=hex(7):61,00,00,00,\\\r\n"
        "  62,00,00,00,\\\r\n"
        "  00,00\r\n"
        "\"Quad\"=hex(b):08,07,06,05,04,03,02,01\r\n"
        "\"Nothing\"=hex(0):\r\n"
        "\"Custom\"=hex(100000):aa\r\n");
    const Key* key = reg.FindKey(kKey);
    ASSERT_NE(key, nullptr);
    // Returns a copy, and an empty Value when the name is missing, so one absent value is reported
    // by name and the remaining checks still run without a null dereference.
    auto value = [&](const char* name) {
        const Value* v = key->FindValue(name);
        EXPECT_NE(v, nullptr) << name;
        return v == nullptr ? Value{} : *v;
    };
    EXPECT_EQ(value("Mode").AsDword(), 3u);
    EXPECT_EQ(value("Short").AsDword(), 0xFFu);
    // A semicolon inside quotes belongs to the string, while the one after Spaced starts a
    // comment.
    EXPECT_EQ(value("Path").AsString(), "C:\\dir \"quoted\" ; not a comment");
    EXPECT_EQ(value("").AsString(), "default");
    EXPECT_EQ(value("Spaced").AsDword(), 1u);
    EXPECT_EQ(value("Blob").type, kRegBinary);
    // A single hex digit is a whole byte: "a" reads as 0x0A.
    EXPECT_EQ(value("Blob").data, Bytes({0x01, 0x0A, 0xFF}));
    EXPECT_TRUE(value("Empty").data.empty());
    EXPECT_EQ(value("Expand").type, kRegExpandSz);
    EXPECT_EQ(value("Multi").type, kRegMultiSz);
    // Three physical lines joined by trailing backslashes make one value; the indents add nothing
    // to the data.
    EXPECT_EQ(value("Multi").data, Bytes({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
    // The number in brackets is hexadecimal, so hex(b) is type 11.
    EXPECT_EQ(value("Quad").type, kRegQword);
    EXPECT_EQ(value("Quad").data, Bytes({8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(value("Nothing").type, kRegNone);
    EXPECT_EQ(value("Custom").type, 0x100000u);
    // The count matches the twelve value lines above, so a comment or continuation line taken for
    // a value of its own would show up here.
    EXPECT_EQ(key->values().size(), 12u);
}

// The order of the lines matters. "old" removes "Old" regardless of case, the second "Kept"
// replaces the first, and Sub is deleted with Deeper before the last line creates it again with
// New. Deleting NeverThere, which does not exist, is not an error.
TEST(RegFileReader, DeletesValuesAndKeysInFileOrder) {
    Registry reg;
    reg.CreateKey("HKLM\\SOFTWARE\\Test\\Sub\\Deeper");
    reg.CreateKey(kKey)->SetValue(Value::Dword("Old", 1));
    ImportRegText(
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
        "\"old\"=-\n"
        "\"Kept\"=dword:00000002\n"
        "\"Kept\"=dword:00000005\n"
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Sub]\n"
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\NeverThere]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Sub\\New]\n",
        "test.reg", reg);
    const Key* key = reg.FindKey(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->FindValue("Old"), nullptr);
    EXPECT_EQ(key->FindValue("Kept")->AsDword(), 5u);
    EXPECT_EQ(reg.FindKey("HKLM\\SOFTWARE\\Test\\Sub\\Deeper"), nullptr);
    EXPECT_NE(reg.FindKey("HKLM\\SOFTWARE\\Test\\Sub\\New"), nullptr);
}

TEST(RegFileReader, ReadsUtf16FilesAndByteOrderMarks) {
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\T]\r\n"
        "\"Name\"=\"caf\xC3\xA9 \xF0\x9F\x98\x80\"\r\n";
    const std::vector<uint8_t> wide = ToUtf16LeBytes(*Utf8ToUtf16(text));
    std::string utf16 = "\xFF\xFE";
    utf16.append(wide.begin(), wide.end());

    // The same text without a mark, with the UTF-8 mark and as UTF-16LE must give the same value.
    for (const std::string& bytes : {text, "\xEF\xBB\xBF" + text, utf16}) {
        const Registry reg = Import(bytes);
        const Value* v = reg.FindValue("HKCU\\T", "Name");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->AsString(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
        EXPECT_EQ(v->data.size(), 2u * 8);  // c a f é blank, a surrogate pair, terminator
    }
}

// Under the REGEDIT4 header, string types written as hex hold one byte per character, so the four
// bytes 25 41 25 00 are stored as eight. Plain hex: data is binary and keeps its two bytes.
TEST(RegFileReader, Regedit4WidensSingleByteStringData) {
    const Registry reg = Import(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\T]\n"
        "\"E\"=hex(2):25,41,25,00\n"
        "\"B\"=hex:25,41\n"
        "\"S\"=\"x\"\n");
    EXPECT_EQ(reg.FindValue("HKCU\\T", "E")->data, Bytes({0x25, 0, 0x41, 0, 0x25, 0, 0, 0}));
    EXPECT_EQ(reg.FindValue("HKCU\\T", "B")->data, Bytes({0x25, 0x41}));
    EXPECT_EQ(reg.FindValue("HKCU\\T", "S")->AsString(), "x");
}

TEST(RegFileReader, MalformedFilesNameTheLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string h = "Windows Registry Editor Version 5.00\n";
    const std::string k = h + "[HKEY_CURRENT_USER\\T]\n";
    const Case cases[] = {
        {"", "test.reg:1: empty file: expected the header"},
        {"\n\nWindows Registry Editor 5\n", "test.reg:3: expected the header"},
        {h + "\"A\"=dword:1\n", "test.reg:2: a value outside any key"},
        {h + "[HKEY_CURRENT_USER\\T]\n[-HKEY_CURRENT_USER\\T]\n\"A\"=dword:1\n",
         "test.reg:4: a value outside any key"},
        {h + "[HKEY_NOWHERE\\T]\n", "test.reg:2: unknown root key 'HKEY_NOWHERE'"},
        {h + "[HKEY_CURRENT_USER\\\\T]\n", "test.reg:2: empty key name in the path"},
        {h + "[HKEY_CURRENT_USER\\T\n", "test.reg:2: a key line must end with ']'"},
        {h + "HKEY_CURRENT_USER\\T\n", "test.reg:2: expected a [key]"},
        {k + "\"A\"=dword:123456789\n", "test.reg:3: a dword needs one to eight hex digits"},
        {k + "\"A\"=dword:xyz\n", "test.reg:3: a dword needs one to eight hex digits, found 'x'"},
        {k + "\"A\"=dword:12 34\n", "test.reg:3: unexpected text after the value: '34'"},
        {k + "\"A\"=\"open\n", "test.reg:3: unterminated string"},
        {k + "\"A\"=\"a\\nb\"\n", "test.reg:3: unknown escape 'n' in a string"},
        {k + "\"A=dword:1\n", "test.reg:3: unterminated value name"},
        {k + "\"A\" dword:1\n", "test.reg:3: expected '=' after the value name"},
        {k + "\"A\"=qword:1\n", "test.reg:3: unrecognised value data 'qword:1'"},
        {k + "\"A\"=hex:01,zz\n", "test.reg:3: 'zz' is not a hex byte"},
        {k + "\"A\"=hex:01,123\n", "test.reg:3: '123' is not a hex byte"},
        {k + "\"A\"=hex:01 02\n", "test.reg:3: expected ',' between hex bytes, found '02'"},
        {k + "\"A\"=hex(7:00\n", "test.reg:3: expected ')' after the value type"},
        {k + "\"A\"=hex(2)00\n", "test.reg:3: expected ':' after hex or hex(N)"},
        {k + "\"A\"=hex:01,\\\n  02,\\\n  0g\n", "test.reg:5: '0g' is not a hex byte"},
        {k + "\"A\"=hex:01,\\", "test.reg:3: the value is continued past the end of the file"},
        {k + "\"A\"=hex:01,\\ x\n", "test.reg:3: unexpected text after the continuation"},
        {k + "\"\xC3\"=dword:1\n", "test.reg:3: value name is not valid UTF-8"},
        {"\xFE\xFF", "test.reg: UTF-16 big-endian files are not supported"},
        {"\xFF\xFE\x41", "test.reg: a UTF-16 file with an odd number of bytes"},
        {std::string("\xFF\xFE"
                     "R\0\n\0\x00\xD8",
                     8),
         "test.reg:2: text is not valid UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Import(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const RegFileError& e) {
            // rfind with position 0 tests for a prefix, so a message may go on after the expected
            // part.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            EXPECT_EQ(e.file(), "test.reg");
        }
    }
}

// The file deletes one key and creates another before its last line fails, so changes applied line
// by line would be visible in the comparison. The copy is deep, and equality covers names, types,
// data and order.
TEST(RegFileReader, AFailedImportChangesNothing) {
    Registry reg;
    reg.CreateKey("HKCU\\Keep")->SetValue(Value::Dword("v", 1));
    const Registry before = reg;
    EXPECT_THROW(ImportRegText("REGEDIT4\n[-HKCU\\Keep]\n[HKCU\\New]\n\"v\"=bad\n", "x.reg", reg),
                 RegFileError);
    EXPECT_EQ(reg, before);
}

TEST(RegFileReader, AnUnreadableFileNamesTheFile) {
    const auto missing = std::filesystem::temp_directory_path() / "orv-no-such-file.reg";
    try {
        LoadRegFile(missing);
        ADD_FAILURE() << "loaded";
    } catch (const RegFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  missing.string() + ": cannot open: No such file or directory");
        EXPECT_EQ(e.line(), 0);
    }
    // On Linux a directory can be opened for reading and fails only when it is read, so this
    // covers a failure after the open.
    EXPECT_THROW(LoadRegFile(std::filesystem::temp_directory_path()), RegFileError);
}

}  // namespace
}  // namespace orv::sim::registry
