// The sample window through the Win32 backend under Wine: real controls of the system's classes
// carry the model's texts and states, and what is done to them reaches the model.
#include <windows.h>
// The common controls' declarations need the system's types first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "utility/forms/application.h"
#include "utility/forms/testing/sample_form.h"
#include "utility/forms/win32/win32_backend.h"
#include "utility/forms/win32/win32_window_thread.h"

namespace orv::win32::testing {
using orv::forms::testing::BuildSampleForm;
namespace {

using namespace orv::forms;

std::wstring TextOf(HWND window) {
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t buffer[64] = {};
    GetClassNameW(window, buffer, 64);
    return buffer;
}

class FormsWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSampleForm(form);
        form.Show();
        thread.DoEvents();
    }

    HWND window(const char* name, int index = -1) {
        return backend.windowOf(form.control(name, index));
    }

    // What a user's act on a control tells its window: the notification a real control sends.
    void NotifyParent(HWND control, UINT code) {
        NMHDR header{};
        header.hwndFrom = control;
        header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
        header.code = code;
        SendMessageW(GetParent(control), WM_NOTIFY, header.idFrom,
                     reinterpret_cast<LPARAM>(&header));
    }

    Win32WindowThread thread;
    Win32Backend backend{thread};
    Application app{thread, backend};
    Form form{app, "f_sample", "", Bounds{40, 40, 517, 424}};
};

TEST_F(FormsWineTest, EveryKindIsARealControlWithTheModelsTextAndState) {
    HWND main = FindWindowW(L"OrvantaForm", L"Orvanta Forms Sample");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, backend.windowOf(form));
    EXPECT_TRUE(IsWindowVisible(main));
    struct Case {
        const char* name;
        int index;
        const wchar_t* className;
    };
    for (const auto& c :
         {Case{"Tab_Menu", -1, L"SysTabControl32"}, Case{"fra_TouchMode", -1, L"Button"},
          Case{"Opt_TouchMode", 1, L"Button"}, Case{"chk_Scroll", -1, L"Button"},
          Case{"hsc_fre", -1, L"msctls_trackbar32"}, Case{"vsc_Time", -1, L"ScrollBar"},
          Case{"cbo_ComList", -1, L"ComboBox"}, Case{"txt_DblCount", -1, L"Edit"},
          Case{"la_korean", -1, L"Static"}, Case{"lv_DeviceList", -1, L"SysListView32"},
          Case{"pic_exam", -1, L"OrvantaPicture"}, Case{"cb_Ok", 1, L"Button"}}) {
        SCOPED_TRACE(c.name);
        HWND w = window(c.name, c.index);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(GetParent(w), main);
        EXPECT_EQ(_wcsicmp(ClassOf(w).c_str(), c.className), 0) << "class " << ClassOf(w).size();
    }
    EXPECT_EQ(TextOf(window("cb_Ok", 1)), L"&Apply");
    EXPECT_EQ(TextOf(window("la_korean")), L"\uD30C\uC77C\uC5F4\uAE30 (Open file)");
    EXPECT_EQ(TextOf(window("Opt_TouchMode", 0)), L"#1 Press,Release and Move");
    EXPECT_EQ(TextOf(window("la_fre")), L"336(Hz)");
    EXPECT_FALSE(IsWindowEnabled(window("cb_Ok", 1)));
    EXPECT_EQ(SendMessageW(window("Opt_TouchMode", 0), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(window("Opt_TouchMode", 1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(window("hsc_fre"), TBM_GETPOS, 0, 0), 336);
    EXPECT_EQ(SendMessageW(window("hsc_fre"), TBM_GETRANGEMAX, 0, 0), 5000);
    EXPECT_EQ(GetScrollPos(window("vsc_Time"), SB_CTL), 400);  // 500 on a bar from 900 down to 180
    EXPECT_EQ(SendMessageW(window("cbo_ComList"), CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(window("Tab_Menu"), TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(window("lv_DeviceList"), LVM_GETITEMCOUNT, 0, 0), 2);
    wchar_t cell[64] = {};
    LVITEMW item{};
    item.iSubItem = 3;
    item.pszText = cell;
    item.cchTextMax = 64;
    SendMessageW(window("lv_DeviceList"), LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(cell), L"\uB85C\uB4DC\uB428");
    // Only the selected page's controls are shown.
    EXPECT_TRUE(IsWindowVisible(window("chk_Scroll")));
    EXPECT_FALSE(IsWindowVisible(window("lv_DeviceList")));
    // Code changes reach the real controls.
    form.control("Opt_TouchMode", 2).SetValue(1);
    EXPECT_EQ(SendMessageW(window("Opt_TouchMode", 0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(window("Opt_TouchMode", 2), BM_GETCHECK, 0, 0), BST_CHECKED);
    form.control("la_status").SetCaption("Faild to open Serial-Driver.");
    EXPECT_EQ(TextOf(window("la_status")), L"Faild to open Serial-Driver.");
}

TEST_F(FormsWineTest, WhatIsDoneToTheRealControlsReachesTheModel) {
    SendMessageW(window("chk_Scroll"), BM_CLICK, 0, 0);
    EXPECT_EQ(form.control("chk_Scroll").value(), 1);
    EXPECT_EQ(SendMessageW(window("chk_Scroll"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(window("cb_Ok", 1)));  // its click behaviour ran

    SendMessageW(window("hsc_fre"), TBM_SETPOS, TRUE, 1000);
    SendMessageW(GetParent(window("hsc_fre")), WM_HSCROLL, TB_THUMBPOSITION,
                 reinterpret_cast<LPARAM>(window("hsc_fre")));
    EXPECT_EQ(form.control("hsc_fre").value(), 1000);
    EXPECT_EQ(TextOf(window("la_fre")), L"1000(Hz)");

    SendMessageW(GetParent(window("vsc_Time")), WM_VSCROLL, SB_LINEDOWN,
                 reinterpret_cast<LPARAM>(window("vsc_Time")));
    EXPECT_EQ(form.control("vsc_Time").value(), 499);
    EXPECT_EQ(GetScrollPos(window("vsc_Time"), SB_CTL), 401);

    SendMessageW(window("cbo_ComList"), CB_SETCURSEL, 2, 0);
    SendMessageW(GetParent(window("cbo_ComList")), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(window("cbo_ComList")), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(window("cbo_ComList")));
    EXPECT_EQ(form.control("cbo_ComList").text(), "COM3");

    SetWindowTextW(window("txt_DblCount"), L"42");
    EXPECT_EQ(form.control("txt_DblCount").text(), "42");

    SendMessageW(window("Tab_Menu"), TCM_SETCURSEL, 1, 0);
    NotifyParent(window("Tab_Menu"), TCN_SELCHANGE);
    EXPECT_EQ(form.control("Tab_Menu").value(), 1);
    EXPECT_TRUE(IsWindowVisible(window("lv_DeviceList")));
    EXPECT_FALSE(IsWindowVisible(window("chk_Scroll")));
}

// The pixel at (x, y) of what a window paints into a memory bitmap for this message.
COLORREF PaintedAt(HWND window, UINT message, WPARAM flags, int x, int y) {
    RECT all;
    GetClientRect(window, &all);
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, all.right, all.bottom);
    ReleaseDC(window, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SendMessageW(window, message, reinterpret_cast<WPARAM>(dc),
                 message == WM_PRINTCLIENT ? static_cast<LPARAM>(flags) : 0);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return color;
}

// The colour of the brush a control's colour message gets from its window.
COLORREF BrushColor(HWND control, UINT message) {
    HDC dc = GetDC(control);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(control), message,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(control)));
    ReleaseDC(control, dc);
    LOGBRUSH described{};
    if (brush == nullptr || GetObjectW(brush, sizeof described, &described) == 0) {
        return CLR_INVALID;
    }
    return described.lbColor;
}

// Group boxes are transparent: under a frame on a page both the window's face and the tab
// control paint, and the texts on the page fill their boxes with their brush. All three must be
// the page's colour, or patches show wherever one of them painted last.
TEST_F(FormsWineTest, APagesControlsTheWindowUnderThemAndTheTabShareThePagesColour) {
    HWND tabs = window("Tab_Menu");
    const COLORREF page = PaintedAt(tabs, WM_PRINTCLIENT, PRF_CLIENT | PRF_ERASEBKGND, 400, 300);
    ASSERT_NE(page, CLR_INVALID);
    HWND main = backend.windowOf(form);
    // Inside the frame "Touch Event Mode", beside its options; and below the tab control.
    EXPECT_EQ(PaintedAt(main, WM_ERASEBKGND, 0, 240, 40), page);
    EXPECT_EQ(PaintedAt(main, WM_ERASEBKGND, 0, 4, 380), GetSysColor(COLOR_BTNFACE));
    struct Case {
        const char* name;
        int index;
        UINT message;
        COLORREF expected;
    };
    for (const auto& c : {Case{"la_freCaption", -1, WM_CTLCOLORSTATIC, page},
                          Case{"Opt_TouchMode", 1, WM_CTLCOLORSTATIC, page},
                          Case{"chk_Scroll", -1, WM_CTLCOLORSTATIC, page},
                          Case{"fra_TouchMode", -1, WM_CTLCOLORSTATIC, page},
                          Case{"cb_Search", -1, WM_CTLCOLORBTN, page},
                          Case{"la_status", -1, WM_CTLCOLORSTATIC, GetSysColor(COLOR_BTNFACE)},
                          Case{"txt_DblCount", -1, WM_CTLCOLOREDIT, GetSysColor(COLOR_WINDOW)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BrushColor(window(c.name, c.index), c.message), c.expected);
    }
}

// The main window hides into the tray minimised and comes back normal (a second copy's F5): the
// real window shows in the state the model holds, not in the one it had when it was hidden.
TEST_F(FormsWineTest, AWindowShowsInTheStateSetWhileItWasHidden) {
    HWND main = backend.windowOf(form);
    form.SetWindowState(WindowState::Minimized);
    thread.DoEvents();
    ASSERT_TRUE(IsIconic(main));
    form.Hide();
    form.SetWindowState(WindowState::Normal);
    form.Show();
    thread.DoEvents();
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));
}

TEST_F(FormsWineTest, KeysGoThroughTheModelAndMoveTheRealFocus) {
    int searches = 0;
    form.control("cb_Search").on.click = [&] { ++searches; };
    SetForegroundWindow(backend.windowOf(form));
    SetActiveWindow(backend.windowOf(form));
    thread.DoEvents();
    ASSERT_TRUE(form.control("chk_Scroll").SetFocus());
    PostMessageW(window("chk_Scroll"), WM_KEYDOWN, VK_TAB, 0);
    thread.DoEvents();
    EXPECT_EQ(form.focused(), &form.control("hsc_fre"));
    EXPECT_EQ(GetFocus(), window("hsc_fre"));
    PostMessageW(window("hsc_fre"), WM_KEYDOWN, VK_RIGHT, 0);
    thread.DoEvents();
    EXPECT_EQ(form.control("hsc_fre").value(), 337);
    EXPECT_EQ(SendMessageW(window("hsc_fre"), TBM_GETPOS, 0, 0), 337);
    PostMessageW(window("hsc_fre"), WM_SYSKEYDOWN, 'E', 0);  // Alt+E: "S&earch"
    thread.DoEvents();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(form.focused(), &form.control("cb_Search"));
    EXPECT_EQ(GetFocus(), window("cb_Search"));
}

TEST_F(FormsWineTest, CloseRequestsModalWindowsAndTimers) {
    std::vector<CloseOrigin> origins;
    form.on.closeRequest = [&](CloseRequest& request) {
        origins.push_back(request.origin);
        request.refuse = origins.size() == 1;
    };
    HWND main = backend.windowOf(form);
    SendMessageW(main, WM_CLOSE, 0, 0);  // the close box
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(form.loaded());

    Form dialog(app, "f_DblClick", "Double Click Setting", Bounds{80, 80, 413, 410});
    dialog.SetBorderStyle(BorderStyle::FixedSingle);
    dialog.Add(ControlKind::Button, "cb_ok", 0).SetCaption("&Ok").SetBounds(Bounds{10, 10, 80, 26});
    auto& timer = form.control("Tm_EndChk");
    int ticks = 0;
    bool ownerDisabled = false;
    timer.on.timer = [&] {
        // The owner's timer runs on in the dialog's loop; its window is disabled meanwhile.
        if (++ticks == 3) {
            ownerDisabled = !IsWindowEnabled(main);
            dialog.RequestClose(CloseOrigin::Code);
        }
    };
    timer.SetInterval(20);
    EXPECT_TRUE(dialog.ShowModal(&form));
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(dialog.loaded());
    timer.SetEnabled(false);

    SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(origins,
              (std::vector<CloseOrigin>{CloseOrigin::ControlMenu, CloseOrigin::ControlMenu}));
}

}  // namespace
}  // namespace orv::win32::testing
