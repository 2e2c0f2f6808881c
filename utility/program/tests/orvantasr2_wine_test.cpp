// The real configuration utility under Wine, without the driver: its window is found by its
// caption, its status line tells that the driver could not be opened, its seven pages show their
// controls with their texts and states, a close ends the program, and a second start hands its
// key to the copy that runs.
#include <windows.h>
// The common controls' declarations need the system's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/wintest/program_window.h"

namespace orv::utility::testing {
namespace {

using namespace orv::wintest;

constexpr wchar_t kCaption[] = L"Orvanta Serial Configuration";
// Beside the tests, in the folder of every Windows binary.
constexpr wchar_t kProgram[] = L"OrvantaSr2.exe";

bool Shown(HWND window) {
    return window != nullptr && IsWindowVisible(window);
}

bool Checked(HWND window) {
    return SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

class UtilityWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        process = StartProgram(kProgram, L"");
        ASSERT_NE(process, nullptr);
        window = WaitForWindow(kCaption, 30000);
        ASSERT_NE(window, nullptr) << "no visible window \"Orvanta Serial Configuration\"";
        const auto tabs = Children(window, L"SysTabControl32");
        ASSERT_EQ(tabs.size(), 1u);
        tab = tabs.front();
    }

    void TearDown() override {
        if (process == nullptr)
            return;
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process, 10000) == WAIT_TIMEOUT)
                TerminateProcess(process, 1);
        }
        CloseHandle(process);
    }

    // A button, check box or label of the window by its text.
    HWND Button(const std::wstring& text) { return FindChild(window, L"Button", text); }
    HWND Label(const std::wstring& text) { return FindChild(window, L"Static", text); }

    HANDLE process = nullptr;
    HWND window = nullptr;
    HWND tab = nullptr;
};

TEST_F(UtilityWineTest, WithoutTheDriverTheStatusLineSaysSo) {
    EXPECT_TRUE(WaitFor([&] { return Label(L"Faild to open Serial-Driver.") != nullptr; }, 20000));
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 7);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    HWND apply = Button(L"&Apply");
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_TRUE(IsWindowEnabled(Button(L"&Close")));
}

TEST_F(UtilityWineTest, EveryPageShowsItsOwnControls) {
    struct Page {
        int page;
        std::vector<std::wstring> shown;  // texts of controls that only this page shows
    };
    const std::vector<Page> pages = {
        {0, {L"Touch Screen Information", L"&Search", L"Serial Configuration"}},
        {1, {L"Touch Event Mode", L"Fine Offset..", L"Security (EnableTouch)"}},
        {2, {L"Rotation..", L"DblClick", L"Cursor.."}},
        {3, {L"Touch and Screen Resolution"}},
        {4, {L"Select Action..", L"Advanced Setting.."}},
        {5,
         {L"Select Device that Touch located", L"&Identify", L"Appl&y",
          L"Windows10 old version compatible. "}},
        {6, {L"Dia&gnostic", L"You can see  the status of sensors."}},
    };
    const auto find = [&](const std::wstring& text) {
        HWND found = Button(text);
        return found != nullptr ? found : Label(text);
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        ASSERT_TRUE(SelectTabPage(tab, p.page));
        for (const std::wstring& text : p.shown) {
            HWND control = find(text);
            ASSERT_NE(control, nullptr) << std::string(text.begin(), text.end());
            EXPECT_TRUE(Shown(control)) << std::string(text.begin(), text.end());
        }
        // What the other pages hold is hidden.
        for (const Page& other : pages) {
            if (other.page != p.page) {
                EXPECT_FALSE(Shown(find(other.shown.front())));
            }
        }
    }
}

TEST_F(UtilityWineTest, TheDisplayPageListsTheMonitorAndWaitsForAChoice) {
    ASSERT_TRUE(SelectTabPage(tab, 5));
    const auto lists = Children(window, L"ComboBox");
    HWND displays = nullptr;
    for (HWND list : lists) {
        if (IsWindowVisible(list))
            displays = list;
    }
    ASSERT_NE(displays, nullptr);
    EXPECT_GE(SendMessageW(displays, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(displays, CB_GETCURSEL, 0, 0), 0);
    const std::wstring first = WindowText(displays);
    EXPECT_EQ(first.rfind(L"1. ", 0), 0u) << std::string(first.begin(), first.end());
    // The load's own selection does not count as a choice.
    EXPECT_FALSE(IsWindowEnabled(Button(L"Appl&y")));
    EXPECT_FALSE(Checked(Button(L"Windows10 old version compatible. ")));
    EXPECT_TRUE(IsWindowEnabled(Button(L"&Identify")));
}

TEST_F(UtilityWineTest, TheDoubleClickWindowOpensModallyAndItsCancelClosesIt) {
    ASSERT_TRUE(SelectTabPage(tab, 2));
    PostMessageW(Button(L"DblClick"), BM_CLICK, 0, 0);
    HWND dialog = WaitForWindow(L"Double Click Setting", 30000);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(window); }, 30000));
    EXPECT_NE(FindChild(dialog, L"Static", L"Double Click Option"), nullptr);
    HWND apply = FindChild(dialog, L"Button", L"&Apply");
    ASSERT_NE(apply, nullptr);
    // The system's values were set on the bars: a change already.
    EXPECT_TRUE(IsWindowEnabled(apply));
    const auto bars = Children(dialog, L"ScrollBar");
    EXPECT_EQ(bars.size(), 3u);
    PostMessageW(FindChild(dialog, L"Button", L"&Cancel"), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 30000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(window) != FALSE; }, 30000));
}

TEST_F(UtilityWineTest, TheCloseBoxEndsTheProgram) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
}

// The key a second start sends (F5) reaches the running copy's window, whose procedure hands it
// to the utility: the copy started in the background shows its window, the second one ends.
TEST(UtilityWineSecondStart, ItsKeyBringsUpTheWindowOfTheCopyInTheBackground) {
    HANDLE first = StartProgram(kProgram, L"/logon");
    ASSERT_NE(first, nullptr);
    // In the background the window is there, found by its caption, but not shown.
    EXPECT_TRUE(WaitFor([] { return FindWindowW(nullptr, kCaption) != nullptr; }, 30000));
    HWND window = FindWindowW(nullptr, kCaption);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));

    HANDLE second = StartProgram(kProgram, L"");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WaitForSingleObject(second, 30000), WAIT_OBJECT_0) << "the second copy ends";
    CloseHandle(second);
    EXPECT_NE(WaitForWindow(kCaption, 30000), nullptr) << "the running copy's window comes up";
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // In the background a close only hides the window: the copy is ended from outside.
    TerminateProcess(first, 0);
    WaitForSingleObject(first, 10000);
    CloseHandle(first);
}

}  // namespace
}  // namespace orv::utility::testing
