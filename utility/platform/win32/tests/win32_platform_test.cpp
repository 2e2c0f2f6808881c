// The utility's Win32 backend on the real system (under Wine): registry round trips, events,
// held threads, window timers and messages, nested loops, the user's mouse settings, the
// version, the INI file.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "utility/platform/win32/win32_platform.h"
#include "utility/resources/digit_font.h"

namespace orv::utility::platform {
namespace {

// The registry test makes this key under the current user and deletes it at its end.
constexpr char kTestKey[] = "Software\\OrvantaTest\\Platform";

TEST(Win32Platform, TheProgramsDigitFontResource) {
    Win32Platform system;
    std::vector<uint8_t> data;
    ASSERT_TRUE(system.LoadResource("BINARY", 101, &data));
    // The linked resource and the kDigitFont array must match byte for byte, so a change to one
    // needs the same change to the other.
    EXPECT_EQ(data,
              std::vector<uint8_t>(resources::kDigitFont.begin(), resources::kDigitFont.end()));
    EXPECT_FALSE(system.LoadResource("BINARY", 102, &data));
    EXPECT_EQ(system.GetLastError(), 1814u);  // ERROR_RESOURCE_NAME_NOT_FOUND
}

TEST(Win32Platform, ThePointersDisplayCountStepsBothWays) {
    Win32Platform system;
    // The system returns the counter after the step. From 0, hiding gives -1 and showing gives 0,
    // so the pair also leaves the counter where it began.
    const int hidden = system.ShowCursor(false);
    EXPECT_EQ(system.ShowCursor(true), hidden + 1);
}

TEST(Win32Platform, RegistryRoundTrip) {
    Win32Platform system;
    Handle key = 0;
    ASSERT_EQ(system.RegCreateKey(RegRoot::CurrentUser, kTestKey, &key), kErrorSuccess);
    // A DWORD travels as its four bytes, lowest first, so 3 is {3, 0, 0, 0}.
    EXPECT_EQ(system.RegSetValue(key, "Port", kRegDword, {3, 0, 0, 0}), kErrorSuccess);
    // Registry strings are stored with their NUL, so "COM3" is five bytes here and must come back
    // as five.
    EXPECT_EQ(system.RegSetValue(key, "Text", kRegSz, {'C', 'O', 'M', '3', 0}), kErrorSuccess);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_EQ(system.RegQueryValue(key, "Port", &type, &data), kErrorSuccess);
    EXPECT_EQ(type, kRegDword);
    EXPECT_EQ(data, (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(system.RegEnumValue(key, 1, &type, &data), kErrorSuccess);
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(data, (std::vector<uint8_t>{'C', 'O', 'M', '3', 0}));
    // Two values have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(system.RegEnumValue(key, 2, &type, &data), kErrorNoMoreItems);
    EXPECT_EQ(system.RegDeleteValue(key, "Port"), kErrorSuccess);
    EXPECT_EQ(system.RegQueryValue(key, "Port", &type, &data), kErrorFileNotFound);
    EXPECT_EQ(system.RegCloseKey(key), kErrorSuccess);
    EXPECT_EQ(system.RegDeleteKey(RegRoot::CurrentUser, kTestKey), kErrorSuccess);
    // A failed open still writes the key, as 0.
    EXPECT_EQ(system.RegOpenKey(RegRoot::CurrentUser, kTestKey, RegAccess::Read, &key),
              kErrorFileNotFound);
}

TEST(Win32Platform, EventsAndHeldThreads) {
    Win32Platform system;
    const Handle ran = system.CreateEvent(false, false);
    std::atomic<bool> done{false};
    uint32_t id = 0;
    const Handle thread = system.CreateThread(
        [&] {
            // The flag is stored before the event is set, so a wait that succeeds proves the flag
            // is true.
            done = true;
            system.SetEvent(ran);
        },
        /*suspended=*/true, &id);
    ASSERT_NE(thread, 0);
    EXPECT_NE(id, 0u);
    // The thread is created held, so this wait has to run out. It shows that the body has not
    // started.
    EXPECT_EQ(system.WaitForSingleObject(ran, 50), kWaitTimeout);
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(system.ResumeThread(thread));
    // The 5000 ms are only a ceiling: the wait returns as soon as the body sets the event.
    EXPECT_EQ(system.WaitForSingleObject(ran, 5000), kWaitObject0);
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(system.CloseHandle(thread));
    EXPECT_TRUE(system.CloseHandle(ran));
}

TEST(Win32Platform, WindowTimersAndMessages) {
    Win32Platform system;
    int ticks = 0;
    uint32_t registered = system.RegisterWindowMessage("RXTP50MsgName");
    intptr_t sent = 0;
    // The handler captures this variable by reference and already gets messages during creation,
    // while it is still 0.
    Handle window = 0;
    window = system.CreateMainWindow("Orvanta Platform Test",
                                     [&](uint32_t message, uintptr_t wParam, intptr_t lParam) {
                                         // The order of the tests matters: the tick is counted
                                         // only for timer 7, and the third one stops the timer and
                                         // ends the loop.
                                         if (message == kWmTimer && wParam == 7 && ++ticks == 3) {
                                             system.KillTimer(window, 7);
                                             system.PostQuitMessage(0);
                                         }
                                         if (message == registered) {
                                             sent = lParam;
                                         }
                                         return intptr_t{0};
                                     });
    ASSERT_NE(window, 0);
    EXPECT_EQ(system.FindWindow("Orvanta Platform Test"), window);
    // A message sent within its own thread runs the window procedure directly, so the result is
    // there before any loop runs.
    system.SendMessage(window, registered, 1, 42);
    EXPECT_EQ(sent, 42);
    const uint32_t start = system.GetTickCount();
    EXPECT_TRUE(system.SetTimer(window, 7, 1));
    system.RunMessageLoop();
    EXPECT_EQ(ticks, 3);
    EXPECT_LT(system.GetTickCount() - start, 5000u);
}

TEST(Win32Platform, ANestedLoopRunsUntilDoneAndAQuitEndsItAndTheLoopAroundIt) {
    Win32Platform system;
    int posted = 0;
    Handle window = 0;
    window = system.CreateMainWindow("Orvanta Nested Loop Test",
                                     [&](uint32_t message, uintptr_t, intptr_t) {
                                         if (message == kWmKeyDown) {
                                             ++posted;
                                         }
                                         return intptr_t{0};
                                     });
    ASSERT_NE(window, 0);
    // Posted messages wait in the queue until a loop fetches them. The condition is tested before
    // each fetch, so the loop ends once the second key has been counted.
    system.PostMessage(window, kWmKeyDown, 1, 0);
    system.PostMessage(window, kWmKeyDown, 2, 0);
    EXPECT_TRUE(system.RunModalLoop([&] { return posted == 2; }));
    // The next loop's condition is never true, so only this quit can end it, with false.
    system.PostQuitMessage(0);
    EXPECT_FALSE(system.RunModalLoop([] { return false; }));
    // The quit is there again for the outer loop, which ends at once.
    system.RunMessageLoop();
}

TEST(Win32Platform, MouseSettings) {
    Win32Platform system;
    // This is the user's own setting, so the old value is kept and put back below, through
    // SystemParametersInfo so that this route is tested too.
    const uint32_t before = system.GetDoubleClickTime();
    EXPECT_TRUE(system.SetDoubleClickTime(700));
    EXPECT_EQ(system.GetDoubleClickTime(), 700u);
    EXPECT_TRUE(system.SystemParametersInfo(kSpiSetDoubleClickTime, before, 0));
    EXPECT_EQ(system.GetDoubleClickTime(), before);
    EXPECT_GT(system.GetSystemMetrics(kSmCxDoubleClk), 0);
    EXPECT_GT(system.GetSystemMetrics(kSmCyDoubleClk), 0);
    EXPECT_NE(system.LoadArrowCursor(), 0);
}

TEST(Win32Platform, VersionAndIniFile) {
    Win32Platform system;
    OsVersion version;
    ASSERT_TRUE(system.GetVersion(&version));
    EXPECT_EQ(version.platformId, kPlatformNt);
    EXPECT_GE(system.MonitorCount(), 0);
    // The path is a full one because the system looks for a bare INI name in the Windows folder.
    const std::string ini = system.AppFolder() + "\\platform-test.ini";
    {
        // The inner scope closes the stream, so the text is on disk before the file is read.
        std::ofstream out(ini);
        out << "[Screen Regulation]\nRX-TP50=1,2,3,4\n";
    }
    EXPECT_TRUE(system.FileExists(ini));
    EXPECT_EQ(system.IniRead(ini, "Screen Regulation", "RX-TP50"), "1,2,3,4");
    // A missing key reads as the empty text, the same as a key with no value.
    EXPECT_EQ(system.IniRead(ini, "Screen Regulation", "Other"), "");
    std::remove(ini.c_str());
}

TEST(Win32Platform, TheStringTableInTheUserInterfaceLanguage) {
    // The test prefix runs with an English user interface.
    Win32Platform system;
    // Block 205 / 16 + 1 = 13, entry 205 % 16 = 13. The next text, 214, is entry 6 of block 14, so
    // both the block and the walk inside it are tested.
    EXPECT_EQ(system.LoadString(205), "The same file name is exist..");
    EXPECT_EQ(system.LoadString(214), "Are you sure you want to delete file in this List ?");
    EXPECT_EQ(system.LoadString(207), "");  // in a block of the table, but not one of its texts
    EXPECT_EQ(system.LoadString(999), "");  // no such block
}

}  // namespace
}  // namespace orv::utility::platform
