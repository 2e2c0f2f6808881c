/*
 * Compares the titles and texts that a watcher recorded with those expected from the exports that
 * show message boxes. The watcher must exist before the call, because the call returns only once
 * its box is closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "message_box_watcher.h"
#include "orvsys01_library.h"

namespace orv::removal::testing {
namespace {

using Seen = std::vector<MessageBoxSeen>;

// 300 bytes in which every position can be told apart.
std::string NumberedText() {
    std::string text;
    for (int i = 0; text.size() < 300; ++i) {
        text += std::to_string(i % 10);
    }
    text.resize(300);
    // Index 254 is the last byte that may be shown and 255 the first that may not, so a cut that
    // is one byte off fails the comparison.
    text[254] = 'L';
    text[255] = '!';
    return text;
}

TEST(MessageBoxes, RemoveSysShowsAtMostTheFirst255Bytes) {
    ASSERT_NE(Library().RemoveSys, nullptr);
    const std::string text = NumberedText();
    struct Case {
        int length;
        std::string shown;
    };
    // Lengths above, at and below the limit; zero and negative ones still open a box, with no
    // text.
    const Case cases[] = {
        {300, text.substr(0, 255)},
        {255, text.substr(0, 255)},
        {10, text.substr(0, 10)},
        {0, ""},
        {-5, ""},
    };
    for (const Case& c : cases) {
        // A new watcher for each case, so that seen() holds this case's box alone.
        MessageBoxWatcher watcher;
        EXPECT_EQ(Library().RemoveSys(text.c_str(), c.length), 1);
        EXPECT_EQ(watcher.seen(), (Seen{{"Test", c.shown}})) << c.length;
    }
}

TEST(MessageBoxes, RemoveSysStopsAtTheEndOfAShortText) {
    // The text ends long before the length: nothing past its end is read.
    const char* shortText = "short";
    MessageBoxWatcher watcher;
    EXPECT_EQ(Library().RemoveSys(shortText, 200), 1);
    EXPECT_EQ(watcher.seen(), (Seen{{"Test", "short"}}));
}

TEST(MessageBoxes, FnInstallDllAndTest01) {
    ASSERT_NE(Library().fnInstallDll, nullptr);
    ASSERT_NE(Library().Test01, nullptr);
    MessageBoxWatcher watcher;
    EXPECT_EQ(Library().fnInstallDll(), 42);
    EXPECT_EQ(Library().Test01("Cannot remove the driver"), 0);
    EXPECT_EQ(watcher.seen(), (Seen{{"Test", "Test1"}, {"Error", "Cannot remove the driver"}}));
}

}  // namespace
}  // namespace orv::removal::testing
