/*
 * Shows one form and its controls as real windows and carries changes both ways. Model changes
 * arrive through FormChanged and ControlChanged and become calls on the windows; window messages
 * enter through two static procedures, are matched to a control by handle, and become model calls.
 * While a model change is being applied, updating_ is set, so that the notifications it provokes
 * are not taken for the user's. Drawing goes to off-screen surfaces, which painting copies to the
 * window. Fonts, brushes, menus and surfaces are kept in maps and freed with the peer.
 */
#include "utility/forms/win32/win32_peer.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "utility/forms/application.h"
#include "utility/forms/win32/wide_text.h"
#include "utility/forms/win32/win32_backend.h"

namespace orv::win32 {

using orv::forms::BorderStyle;
using orv::forms::CloseOrigin;
using orv::forms::Control;
using orv::forms::ControlKind;
using orv::forms::ControlProperty;
using orv::forms::Form;
using orv::forms::FormProperty;
using orv::forms::Point;

namespace {

// Control ids count up from 100 and menu ids from 0x8000, so the two ranges stay apart. Both must
// fit in 16 bits, because WM_COMMAND carries the id in a low word.
constexpr UINT kFirstControlId = 100;
constexpr UINT kFirstMenuId = 0x8000;

LPARAM LparamOf(const void* p) {
    return reinterpret_cast<LPARAM>(p);
}

Point PointOf(LPARAM l) {
    // The signed macros matter: with plain LOWORD a point one pixel left of the window would read
    // as 65535 instead of -1.
    return Point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

// Steps of a scroll bar go towards its maximum, which may lie below its minimum.
int TowardMaximum(const Control& bar) {
    return bar.maximum() >= bar.minimum() ? 1 : -1;
}

DWORD FormStyle(const Form& form) {
    // Not clipping its children: the window paints its face under transparent group boxes
    // (EraseFace).
    DWORD style = 0;
    switch (form.borderStyle()) {
        case BorderStyle::None:
            // A borderless form returns here, so the system menu and the minimise and maximise
            // boxes are not added to it.
            return style | WS_POPUP;
        case BorderStyle::Sizable:
            style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
            break;
        case BorderStyle::FixedDialog:
            style |= WS_POPUP | WS_CAPTION;
            break;
        default:
            style |= WS_OVERLAPPED | WS_CAPTION;
            break;
    }
    if (form.controlBox()) {
        style |= WS_SYSMENU;
    }
    if (form.minButton()) {
        style |= WS_MINIMIZEBOX;
    }
    if (form.maxButton()) {
        style |= WS_MAXIMIZEBOX;
    }
    return style;
}

// Read once, when the window is created. A later change of topMost goes through FormChanged, which
// uses SetWindowPos instead of this style.
DWORD FormExStyle(const Form& form) {
    DWORD style = 0;
    if (form.borderStyle() == BorderStyle::FixedDialog) {
        style |= WS_EX_DLGMODALFRAME;
    }
    if (form.borderStyle() == BorderStyle::FixedToolWindow) {
        style |= WS_EX_TOOLWINDOW;
    }
    if (form.topMost()) {
        style |= WS_EX_TOPMOST;
    }
    return style;
}

// How a hidden window shows in the model's state: a state set while it was hidden (the main
// window hidden minimised, then shown normal by a second copy's F5) is the one it shows in.
int ShowCommand(orv::forms::WindowState state, HWND window) {
    switch (state) {
        case orv::forms::WindowState::Minimized:
            return SW_SHOWMINNOACTIVE;
        case orv::forms::WindowState::Maximized:
            return SW_SHOWMAXIMIZED;
        default:
            // SW_SHOW would leave an iconic or zoomed window in that state, so a form that is
            // normal in the model needs SW_RESTORE to get out of it.
            return IsIconic(window) || IsZoomed(window) ? SW_RESTORE : SW_SHOW;
    }
}

// Counts the containers around a control: 0 for one directly on the form, 2 for one in a frame
// that stands on a tab control.
int Depth(const Control& control) {
    int d = 0;
    for (const Control* c = control.container(); c != nullptr; c = c->container()) {
        ++d;
    }
    return d;
}

// Enabled as far as the control and its containers go (the window's own state aside).
bool EnabledChain(const Control& control) {
    for (const Control* c = &control; c != nullptr; c = c->container()) {
        if (!c->enabled()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The peer passes itself as the creation parameter, which FormProcedure stores in the window.
// window_ is assigned only when CreateWindowExW returns, so messages sent during creation still
// get default handling.
Win32Peer::Win32Peer(Win32Backend& backend, Form& form) : backend_(backend), form_(form) {
    const auto& b = form.bounds();
    window_ = CreateWindowExW(FormExStyle(form), L"OrvantaForm", Widen(form.caption()).c_str(),
                              FormStyle(form), b.left, b.top, b.width, b.height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    backend_.RegisterPeer(window_, this);
    toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    // Filling the controls makes some of them send notifications, such as EN_CHANGE from a text
    // box. The flag keeps Command, Scroll and Notify from writing those back into the model.
    updating_ = true;
    // The model's order matters for menus: an item is appended to its parent's popup, so the
    // parent has to come earlier in the list.
    for (const auto& control : form.controls()) {
        Create(*control);
    }
    // Stacking needs all the windows to exist. The children are created without WS_VISIBLE, so
    // nothing appears until ShowAll.
    StackContainers();
    ShowAll();
    updating_ = false;
}

Win32Peer::~Win32Peer() {
    for (auto& [control, s] : surfaces_) {
        // The canvas goes first because it draws on this device context. The old bitmap is then
        // selected back, since GDI does not delete a bitmap that is still selected.
        s.canvas.reset();
        SelectObject(s.dc, s.old);
        DeleteObject(s.bitmap);
        DeleteDC(s.dc);
    }
    // The registration and the stored pointer are cleared before DestroyWindow, which sends
    // messages to the form and its children. Both procedures then find no peer and fall back to
    // DefWindowProcW instead of entering a half-destroyed object.
    backend_.UnregisterPeer(window_);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    // Brushes and fonts are released after the windows are gone, because the controls use them
    // without owning them.
    for (auto& [control, menu] : menus_) {
        DestroyMenu(menu);
    }
    for (auto& [color, brush] : brushes_) {
        DeleteObject(brush);
    }
    for (auto& [key, font] : fonts_) {
        DeleteObject(font);
    }
}

// Null for a control that has no window of its own, such as a timer or a menu, and for one whose
// window could not be created. Callers have to check for it.
HWND Win32Peer::windowOf(const Control& control) const {
    const auto found = windows_.find(&control);
    return found == windows_.end() ? nullptr : found->second;
}

Control* Win32Peer::controlOf(HWND window) const {
    // controls_ is the reverse of windows_; Create fills both together, and they must stay in
    // step.
    const auto found = controls_.find(window);
    return found == controls_.end() ? nullptr : found->second;
}

// Controls with the same name, size and boldness share one font handle. WM_SETFONT does not pass
// ownership, so the handle stays here until the peer goes. Another font attribute that affects the
// look would have to join the key, or differing fonts would share a handle.
HFONT Win32Peer::fontOf(const orv::forms::Font& font) {
    const auto key = std::make_tuple(font.name, font.size, font.bold);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        found = fonts_.emplace(key, CreateGdiFont(font)).first;
    }
    return found->second;
}

// Makes the native counterpart of a control: a child window, a menu entry, or nothing for a timer.
// Windows become children of the form's window even when the model puts them in a container, which
// is why position, visibility, enabling and stacking are worked out separately. Run it with
// updating_ set, because the properties applied at the end can cause notifications.
void Win32Peer::Create(Control& control) {
    const std::wstring caption = Widen(control.caption());
    // Overlapping controls are siblings here, so each must clip the others or it would paint over
    // them.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    const wchar_t* className = nullptr;
    switch (control.kind()) {
        case ControlKind::Label:
            className = L"STATIC";
            style |= static_cast<DWORD>(
                control.alignment() == orv::forms::Alignment::Right    ? SS_RIGHT
                : control.alignment() == orv::forms::Alignment::Center ? SS_CENTER
                                                                       : SS_LEFT);
            break;
        case ControlKind::Button:
            className = L"BUTTON";
            style |= WS_TABSTOP |
                     static_cast<DWORD>(control.IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case ControlKind::CheckBox:
            className = L"BUTTON";
            // This is not the automatic style: a click only notifies, and the check mark changes
            // when the model's value comes back through Apply. The radio buttons below work the
            // same way.
            style |= WS_TABSTOP | BS_CHECKBOX;
            break;
        case ControlKind::OptionButton:
            className = L"BUTTON";
            style |= WS_TABSTOP | BS_RADIOBUTTON;
            break;
        case ControlKind::Frame:
            className = L"BUTTON";
            style |= BS_GROUPBOX;
            break;
        case ControlKind::Slider:
            className = TRACKBAR_CLASSW;
            style |= WS_TABSTOP | TBS_AUTOTICKS |
                     static_cast<DWORD>(control.orientation() == orv::forms::Orientation::Vertical
                                            ? TBS_VERT
                                            : TBS_HORZ);
            break;
        case ControlKind::ScrollBar:
            className = L"SCROLLBAR";
            style |= static_cast<DWORD>(
                control.orientation() == orv::forms::Orientation::Vertical ? SBS_VERT : SBS_HORZ);
            break;
        case ControlKind::DropDownList:
            className = WC_COMBOBOXW;
            style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
            break;
        case ControlKind::ListView:
            className = WC_LISTVIEWW;
            style |= WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case ControlKind::TabControl:
            className = WC_TABCONTROLW;
            style |= WS_TABSTOP;
            break;
        case ControlKind::TextBox:
            className = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL |
                     static_cast<DWORD>(
                         control.alignment() == orv::forms::Alignment::Right ? ES_RIGHT : ES_LEFT);
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case ControlKind::Picture:
            className = L"OrvantaPicture";
            // A picture that holds controls paints under them, never over them.
            style |= WS_CLIPSIBLINGS;
            break;
        case ControlKind::Timer:
            return;  // ticks come from the window thread
        case ControlKind::Menu: {
            // The ids follow the size of the map, giving 0x8000, 0x8001 and so on. They stay
            // unique because entries are not removed from menuIds_.
            const UINT id = kFirstMenuId + static_cast<UINT>(menuIds_.size());
            menuIds_[id] = &control;
            // A menu without a container gets a popup of its own, and its items find that popup
            // through menus_.
            if (control.container() == nullptr) {
                menus_[&control] = CreatePopupMenu();
                return;
            }
            const auto parent = menus_.find(control.container());
            if (parent == menus_.end()) {
                return;
            }
            if (control.caption() == "-") {
                AppendMenuW(parent->second, MF_SEPARATOR, id, nullptr);
            } else {
                AppendMenuW(parent->second, MF_STRING, id, caption.c_str());
            }
            // Menu entries return before the property loop at the end, so their initial check mark
            // and enabled state are set here.
            Apply(control, ControlProperty::Checked);
            Apply(control, ControlProperty::Enabled);
            return;
        }
    }
    const UINT id = kFirstControlId + static_cast<UINT>(windows_.size());
    const Point at = control.screenOrigin();
    int height = control.bounds().height;
    if (control.kind() == ControlKind::DropDownList) {
        // A combo box takes the height of its opened state, list included: a control 21 high is
        // created 181 high. PlaceAll has to add the same amount.
        height += 160;  // the dropped list
    }
    HWND child = CreateWindowExW(exStyle, className, caption.c_str(), style, at.x, at.y,
                                 control.bounds().width, height, window_,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    if (child == nullptr) {
        return;
    }
    windows_[&control] = child;
    controls_[child] = &control;
    // A new window starts with the system font, so the model's font has to be sent explicitly.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(control.font())), FALSE);
    if (control.kind() == ControlKind::ListView) {
        SendMessageW(child, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    }
    // The order counts. A slider limits its position to its range, so Range precedes Value; a list
    // needs its columns before the cells of its rows. The caption is missing because
    // CreateWindowExW already received it.
    for (auto property : {ControlProperty::Range, ControlProperty::Items, ControlProperty::Columns,
                          ControlProperty::Rows, ControlProperty::Text, ControlProperty::Value,
                          ControlProperty::ToolTip}) {
        Apply(control, property);
    }
}

// Containers lie under what they hold: tab controls at the bottom, then frames and picture areas
// that hold controls, deeper ones higher.
void Win32Peer::StackContainers() {
    std::vector<Control*> containers;
    for (const auto& control : form_.controls()) {
        // A picture counts as a container only if some control names it as its container;
        // otherwise it keeps its ordinary place among the controls.
        const bool holds = std::any_of(
            form_.controls().begin(), form_.controls().end(),
            [&control](const auto& other) { return other->container() == control.get(); });
        if (control->kind() == ControlKind::Frame || control->kind() == ControlKind::TabControl ||
            (control->kind() == ControlKind::Picture && holds)) {
            containers.push_back(control.get());
        }
    }
    // Deepest first, because each window sent to the bottom slides under those sent before it. For
    // a tab control holding a frame that holds a picture, the order is picture, frame, tab
    // control, which leaves the tab control lowest and the picture above the frame. Equal depths
    // keep the model's order.
    std::stable_sort(containers.begin(), containers.end(),
                     [](const Control* a, const Control* b) { return Depth(*a) > Depth(*b); });
    for (Control* container : containers) {
        if (HWND w = windowOf(*container)) {
            SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

// Only what moved is moved: each move makes the window paint its face where the control was.
void Win32Peer::PlaceAll() {
    for (const auto& [control, w] : windows_) {
        // The origin includes the containers' offsets, so moving one container also moves the
        // windows of what it holds, although they are not its children.
        const Point at = control->screenOrigin();
        int height = control->bounds().height;
        if (control->kind() == ControlKind::DropDownList) {
            height += 160;
        }
        RECT now{};
        GetWindowRect(w, &now);
        // GetWindowRect answers in screen coordinates, while the model's origin is compared in the
        // form's client area. Passing 2 points converts both corners of the rectangle.
        MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&now), 2);
        if (now.left == at.x && now.top == at.y &&
            now.right - now.left == control->bounds().width && now.bottom - now.top == height) {
            continue;
        }
        SetWindowPos(w, nullptr, at.x, at.y, control->bounds().width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Every control is a child of the window itself: what a hidden page or container holds is hidden
// with it, and a disabled container disables what it holds.
void Win32Peer::ShowAll() {
    for (const auto& [control, w] : windows_) {
        // SW_SHOWNA shows a control without activating it, so refreshing the visibility does not
        // disturb the user's active window.
        ShowWindow(w, control->shown() ? SW_SHOWNA : SW_HIDE);
        EnableWindow(w, EnabledChain(*control) ? TRUE : FALSE);
    }
}

// Rebuilds the whole list, which loses the selection; Apply therefore sends the value again after
// calling this.
void Win32Peer::FillItems(Control& control) {
    HWND w = windowOf(control);
    if (control.kind() == ControlKind::DropDownList) {
        SendMessageW(w, CB_RESETCONTENT, 0, 0);
        for (const auto& item : control.items()) {
            const std::wstring text = Widen(item);
            // The combo box keeps its own copy of the string, so the temporary may end with the
            // loop pass.
            SendMessageW(w, CB_ADDSTRING, 0, LparamOf(text.c_str()));
        }
    } else if (control.kind() == ControlKind::TabControl) {
        SendMessageW(w, TCM_DELETEALLITEMS, 0, 0);
        int page = 0;
        for (const auto& item : control.items()) {
            std::wstring text = Widen(item);
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = text.data();
            // Tabs are inserted at 0, 1, 2 and so on, so a tab's index equals the value the model
            // uses to select that page.
            SendMessageW(w, TCM_INSERTITEMW, static_cast<WPARAM>(page++), LparamOf(&tab));
        }
    }
}

void Win32Peer::FillColumns(Control& control) {
    HWND w = windowOf(control);
    // Deleting column 0 moves the next one into its place; the message returns zero once no column
    // is left, which ends the loop.
    while (SendMessageW(w, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    int index = 0;
    for (const auto& column : control.columns()) {
        std::wstring text = Widen(column.caption);
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.fmt = column.alignment == orv::forms::Alignment::Right    ? LVCFMT_RIGHT
                : column.alignment == orv::forms::Alignment::Center ? LVCFMT_CENTER
                                                                    : LVCFMT_LEFT;
        c.cx = column.width;
        c.pszText = text.data();
        SendMessageW(w, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++), LparamOf(&c));
    }
}

// Replaces all rows. Selection is lost with them, and Apply restores it from the model's value
// afterwards.
void Win32Peer::FillRows(Control& control) {
    HWND w = windowOf(control);
    SendMessageW(w, LVM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (const auto& row : control.rows()) {
        for (std::size_t cell = 0; cell < row.cells.size(); ++cell) {
            std::wstring text = Widen(row.cells[cell]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = index;
            item.iSubItem = static_cast<int>(cell);
            item.pszText = text.data();
            // The first cell creates the row and the others fill its subitems: a row of three
            // cells sends one insert and two text changes. The insert takes its row from iItem,
            // the text change from the WPARAM, so both carry the index.
            SendMessageW(w, cell == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW,
                         static_cast<WPARAM>(index), LparamOf(&item));
        }
        ++index;
    }
}

void Win32Peer::SetToolTip(Control& control) {
    HWND w = windowOf(control);
    if (w == nullptr || toolTips_ == nullptr) {
        return;
    }
    std::wstring text = Widen(control.toolTip());
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // With TTF_IDISHWND the tool is identified by the control's handle in uId. TTF_SUBCLASS lets
    // the tooltip watch that control's mouse messages by itself, so the message loop need not
    // relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(w);
    // The old tool is removed before a new one is added, so a control never holds two. Removing
    // one that was not registered does nothing, and an empty text simply leaves the control
    // without a tip.
    SendMessageW(toolTips_, TTM_DELTOOLW, 0, LparamOf(&tool));
    if (text.empty()) {
        return;
    }
    tool.lpszText = text.data();
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, LparamOf(&tool));
}

// Brings one property of the native control in line with the model. It reads the current value
// from the control rather than taking it as an argument, so applying a property twice is harmless.
// Some cases call it again for Value, because refilling a list drops its selection. The
// constructor and ControlChanged set updating_ around it.
void Win32Peer::Apply(Control& control, ControlProperty property) {
    if (control.kind() == ControlKind::Menu) {
        // A top-level menu has no container, so nothing is found for it and there is no entry to
        // change.
        const auto parent = menus_.find(control.container());
        if (parent == menus_.end()) {
            return;
        }
        UINT id = 0;
        // menuIds_ leads from id to control, so the id has to be searched for from the other side.
        for (const auto& [menuId, c] : menuIds_) {
            if (c == &control) {
                id = menuId;
            }
        }
        // Both properties end up here because an item's check mark is drawn from its value.
        if (property == ControlProperty::Checked || property == ControlProperty::Value) {
            CheckMenuItem(parent->second, id,
                          static_cast<UINT>(MF_BYCOMMAND |
                                            (control.value() != 0 ? MF_CHECKED : MF_UNCHECKED)));
        } else if (property == ControlProperty::Enabled) {
            EnableMenuItem(
                parent->second, id,
                static_cast<UINT>(MF_BYCOMMAND | (control.enabled() ? MF_ENABLED : MF_GRAYED)));
        } else if (property == ControlProperty::Caption && control.caption() != "-") {
            ModifyMenuW(parent->second, id, MF_BYCOMMAND | MF_STRING, id,
                        Widen(control.caption()).c_str());
        }
        return;
    }
    HWND w = windowOf(control);
    if (w == nullptr) {
        if (property == ControlProperty::Visible && control.kind() != ControlKind::Timer) {
            Create(control);  // added after the window was made
            // The new control may turn a picture into a container, so the stacking is worked out
            // again. Its window was created hidden, and ShowAll makes it visible if the model
            // shows it.
            StackContainers();
            ShowAll();
        }
        return;
    }
    switch (property) {
        case ControlProperty::Caption:
            SetWindowTextW(w, Widen(control.caption()).c_str());
            break;
        case ControlProperty::Bounds:
            // Controls inside a container move with it, so the positions of all windows are
            // compared, not just this one.
            PlaceAll();
            ShowAll();
            break;
        case ControlProperty::Enabled:
        case ControlProperty::Visible:
            ShowAll();
            break;
        case ControlProperty::Range:
            if (control.kind() == ControlKind::Slider) {
                // A trackbar needs its lower limit first. A slider running from 10 down to 0
                // therefore gets the range 0 to 10, and its value is used as the position
                // unchanged.
                SendMessageW(w, TBM_SETRANGEMIN, FALSE,
                             std::min(control.minimum(), control.maximum()));
                SendMessageW(w, TBM_SETRANGEMAX, FALSE,
                             std::max(control.minimum(), control.maximum()));
                SendMessageW(w, TBM_SETLINESIZE, 0, control.smallChange());
                SendMessageW(w, TBM_SETPAGESIZE, 0, control.largeChange());
                if (control.tickFrequency() > 0) {
                    SendMessageW(w, TBM_SETTICFREQ, static_cast<WPARAM>(control.tickFrequency()),
                                 0);
                }
                // The position is sent again after the limits, since the old range may have cut it
                // off.
                SendMessageW(w, TBM_SETPOS, TRUE, control.value());
            } else if (control.kind() == ControlKind::ScrollBar) {
                // The native bar counts the distance from the model's minimum, so it can also run
                // downwards. With minimum 100, maximum 0 and value 30, the range is 0 to 100 and
                // the position 70. Scroll converts back.
                SetScrollRange(w, SB_CTL, 0, std::abs(control.maximum() - control.minimum()),
                               FALSE);
                SetScrollPos(w, SB_CTL, std::abs(control.value() - control.minimum()), TRUE);
            }
            break;
        case ControlProperty::Value:
            switch (control.kind()) {
                case ControlKind::CheckBox:
                case ControlKind::OptionButton:
                    SendMessageW(w, BM_SETCHECK,
                                 control.value() == 1   ? BST_CHECKED
                                 : control.value() == 2 ? BST_INDETERMINATE
                                                        : BST_UNCHECKED,
                                 0);
                    break;
                case ControlKind::Slider:
                    SendMessageW(w, TBM_SETPOS, TRUE, control.value());
                    break;
                case ControlKind::ScrollBar:
                    SetScrollPos(w, SB_CTL, std::abs(control.value() - control.minimum()), TRUE);
                    break;
                case ControlKind::TabControl:
                    SendMessageW(w, TCM_SETCURSEL, static_cast<WPARAM>(control.value()), 0);
                    // The selected page decides which controls are visible, so all windows are
                    // shown or hidden anew.
                    ShowAll();
                    break;
                case ControlKind::DropDownList:
                    SendMessageW(w, CB_SETCURSEL, static_cast<WPARAM>(control.value()), 0);
                    break;
                case ControlKind::ListView: {
                    LVITEMW state{};
                    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                    state.state = 0;
                    // Index -1 addresses all rows and clears the old selection first. A negative
                    // value then selects nothing, while 0 or more selects and focuses that row.
                    SendMessageW(w, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), LparamOf(&state));
                    if (control.value() >= 0) {
                        state.state = LVIS_SELECTED | LVIS_FOCUSED;
                        SendMessageW(w, LVM_SETITEMSTATE, static_cast<WPARAM>(control.value()),
                                     LparamOf(&state));
                    }
                    break;
                }
                default:
                    break;
            }
            break;
        case ControlProperty::Text:
            if (control.kind() == ControlKind::TextBox) {
                SetWindowTextW(w, Widen(control.text()).c_str());
                // The read-only state travels with the text, so a change of it reaches the window
                // when Text is applied.
                SendMessageW(w, EM_SETREADONLY, control.readOnly() ? TRUE : FALSE, 0);
            }
            break;
        case ControlProperty::Items:
            FillItems(control);
            Apply(control, ControlProperty::Value);
            break;
        case ControlProperty::Columns:
            if (control.kind() == ControlKind::ListView) {
                FillColumns(control);
            }
            break;
        case ControlProperty::Rows:
            if (control.kind() == ControlKind::ListView) {
                FillRows(control);
                Apply(control, ControlProperty::Value);
            }
            break;
        case ControlProperty::Font:
            SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(control.font())), TRUE);
            break;
        case ControlProperty::Colors:
            InvalidateRect(w, nullptr, TRUE);
            break;
        case ControlProperty::ToolTip:
            SetToolTip(control);
            break;
        case ControlProperty::Checked:
        case ControlProperty::Pointer:
            break;
    }
}

void Win32Peer::FormChanged(FormProperty property) {
    switch (property) {
        case FormProperty::Caption:
            SetWindowTextW(window_, Widen(form_.caption()).c_str());
            break;
        case FormProperty::Bounds: {
            const auto& b = form_.bounds();
            SetWindowPos(window_, nullptr, b.left, b.top, b.width, b.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case FormProperty::Visible:
            if (form_.visible()) {
                if (form_.owner() != nullptr) {
                    // For a top-level window this index sets the owner, not a parent. It keeps the
                    // form above its owner, and it is set before the window appears.
                    SetWindowLongPtrW(
                        window_, GWLP_HWNDPARENT,
                        reinterpret_cast<LONG_PTR>(backend_.windowOf(*form_.owner())));
                }
                ShowWindow(window_, ShowCommand(form_.windowState(), window_));
            } else {
                ShowWindow(window_, SW_HIDE);
            }
            break;
        case FormProperty::Enabled:
            // Either condition disables the window: a form that is enabled in the model still
            // takes no input while inputBlocked holds.
            EnableWindow(window_, form_.enabled() && !form_.inputBlocked() ? TRUE : FALSE);
            break;
        case FormProperty::WindowState:
            // ShowWindow would make a hidden form appear, so a state set while hidden waits until
            // the form is shown and ShowCommand reads it.
            if (form_.visible()) {
                ShowWindow(window_, form_.windowState() == orv::forms::WindowState::Minimized
                                        ? SW_MINIMIZE
                                    : form_.windowState() == orv::forms::WindowState::Maximized
                                        ? SW_MAXIMIZE
                                        : SW_RESTORE);
            }
            break;
        case FormProperty::TopMost:
            SetWindowPos(window_, form_.topMost() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        case FormProperty::ZOrder:
            if (form_.visible()) {
                // Raises the form without activating it, so the keyboard focus stays where it is.
                SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
            break;
        case FormProperty::Colors:
            InvalidateRect(window_, nullptr, TRUE);
            break;
    }
}

void Win32Peer::ControlChanged(Control& control, ControlProperty property) {
    // The previous value is restored instead of false, because a change can cause another one
    // inside it; clearing the flag there would expose the rest of the outer change to its own
    // notifications.
    const bool was = updating_;
    updating_ = true;
    Apply(control, property);
    updating_ = was;
}

void Win32Peer::FocusChanged(Control* focused) {
    if (focused == nullptr) {
        return;
    }
    HWND w = windowOf(*focused);
    // SetFocus on a control of an inactive form would activate that form, so the focus moves only
    // within the active window. Skipping a window that already has the focus keeps this from
    // bouncing back and forth with the backend's FollowFocus.
    if (w != nullptr && GetFocus() != w && GetActiveWindow() == window_) {
        SetFocus(w);
    }
}

// Returns the off-screen bitmap for a picture, or for the form itself when the pointer is null. It
// is made on first use and replaced when the size changes, so drawing survives until the next
// WM_PAINT copies it.
Win32Peer::Surface& Win32Peer::surface(Control* picture) {
    auto& s = surfaces_[picture];
    const orv::forms::Size size =
        picture != nullptr ? orv::forms::Size{picture->bounds().width, picture->bounds().height}
                           : form_.clientSize();
    if (s.dc == nullptr || s.size != size) {
        // The bitmap is made from the screen's device context: a fresh memory context holds a
        // monochrome bitmap, and one compatible with that would lose the colours.
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap =
            CreateCompatibleBitmap(screen, std::max(1, size.width), std::max(1, size.height));
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const orv::forms::Color back =
            (picture != nullptr ? picture->backColor() : form_.backColor())
                .value_or(orv::forms::colors::ButtonFace);
        // The whole area gets the back colour before the old content is copied over it. Growing
        // from 100 to 120 wide keeps the old 100 columns and leaves the new 20 in the back colour.
        HBRUSH brush = CreateSolidBrush(ColorRef(back));
        const RECT all{0, 0, size.width, size.height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        if (s.dc != nullptr) {
            // What was drawn stays where it still fits.
            BitBlt(dc, 0, 0, std::min(size.width, s.size.width),
                   std::min(size.height, s.size.height), s.dc, 0, 0, SRCCOPY);
            // The old canvas is released before the device context it draws on, and the bitmap is
            // deselected before it is deleted.
            s.canvas.reset();
            SelectObject(s.dc, s.old);
            DeleteObject(s.bitmap);
            DeleteDC(s.dc);
        }
        s.dc = dc;
        s.bitmap = bitmap;
        s.old = old;
        s.size = size;
        s.canvas = std::make_unique<GdiCanvas>(dc, size);
    }
    return s;
}

// The reference is good until the size of the picture or form changes and the surface is asked for
// again, because that replaces the canvas. Fetch it anew for each round of drawing.
orv::forms::Canvas& Win32Peer::drawingCanvas(Control* picture) {
    return *surface(picture).canvas;
}

void Win32Peer::Refresh(Control* picture) {
    HWND w = picture != nullptr ? windowOf(*picture) : window_;
    if (w == nullptr) {
        return;
    }
    // The background is not erased first, which avoids a flicker before the surface is copied.
    // UpdateWindow has the painting done before this returns.
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
}

// Paints in two layers: first the kept surface, then whatever the paint handler draws directly on
// the window. The handler's output is not stored, so it runs again at each repaint.
void Win32Peer::PaintSurface(HDC dc, Control* picture, const RECT& area) {
    const auto found = surfaces_.find(picture);
    if (found != surfaces_.end()) {
        BitBlt(dc, 0, 0, found->second.size.width, found->second.size.height, found->second.dc, 0,
               0, SRCCOPY);
    } else if (picture != nullptr) {
        // A picture that was never drawn on has no surface and gets its back colour here. The form
        // needs no such step, because EraseFace has already painted its background.
        HBRUSH brush = CreateSolidBrush(
            ColorRef(picture->backColor().value_or(orv::forms::colors::ButtonFace)));
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
    const auto& paint = picture != nullptr ? picture->on.paint : form_.on.paint;
    if (paint) {
        // The area comes from GetClientRect, whose left and top are 0, so right and bottom are the
        // width and height.
        GdiCanvas canvas(dc, orv::forms::Size{area.right, area.bottom});
        paint(canvas);
    }
}

void Win32Peer::PopupMenu(Control& menu, Point at) {
    const auto found = menus_.find(&menu);
    if (found == menus_.end()) {
        return;
    }
    POINT p{at.x, at.y};
    ClientToScreen(window_, &p);
    // Without the foreground window set, a popup would not close when the user clicks outside it.
    SetForegroundWindow(window_);
    // TPM_RETURNCMD makes the call wait and return the chosen id, and TPM_NONOTIFY suppresses the
    // window messages, so the click does not also arrive through Command. The result is 0 when the
    // user dismisses the menu.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(found->second, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, p.x, p.y, 0,
                       window_, nullptr));
    const auto item = menuIds_.find(chosen);
    if (chosen != 0 && item != menuIds_.end() && item->second->on.click) {
        // The handler comes last because it may close the form and delete this peer.
        item->second->on.click();
    }
}

LRESULT CALLBACK Win32Peer::FormProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // The constructor's pointer is stored here for later messages. The message itself still
    // reaches DefWindowProcW below, whose result lets the creation go on.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* peer = reinterpret_cast<Win32Peer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The first test covers messages that arrive before the pointer is stored or after the
    // destructor cleared it, the second those sent while the constructor is still waiting for the
    // handle.
    if (peer == nullptr || peer->window_ != window) {
        return DefWindowProcW(window, message, w, l);
    }
    return peer->FormMessage(message, w, l);
}

LRESULT CALLBACK Win32Peer::PictureProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // Picture windows store no pointer themselves; they read the form's. This works because each
    // one is a direct child of the form's window. While a picture is being created it is not yet
    // in controls_, so it gets default handling.
    auto* peer = reinterpret_cast<Win32Peer*>(GetWindowLongPtrW(GetParent(window), GWLP_USERDATA));
    Control* picture = peer != nullptr ? peer->controlOf(window) : nullptr;
    if (picture == nullptr) {
        return DefWindowProcW(window, message, w, l);
    }
    return peer->PictureMessage(*picture, window, message, w, l);
}

// Each branch hands the message to the model and returns at once: the model may close the form,
// which deletes this peer.
LRESULT Win32Peer::FormMessage(UINT message, WPARAM w, LPARAM l) {
    // Use these locals, not the members, after any call into the model, since the peer may have
    // been deleted by then.
    Form& form = form_;
    HWND window = window_;
    switch (message) {
        case WM_COMMAND:
            Command(w, l);
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // A scroll bar control or slider sends its handle in the LPARAM; zero would mean a
            // scroll bar belonging to the window itself.
            if (l != 0) {
                Scroll(reinterpret_cast<HWND>(l), w);
            }
            return 0;
        case WM_NOTIFY:
            return Notify(*reinterpret_cast<const NMHDR*>(l));
        case WM_CLOSE:
            // DefWindowProcW would destroy the window at once. The model is asked instead, and the
            // window goes when the peer is destroyed.
            form.RequestClose(CloseOrigin::ControlMenu);
            return 0;
        case WM_QUERYENDSESSION:
            // A form that refuses to close answers FALSE, which tells the system that the session
            // should not end.
            return form.RequestClose(CloseOrigin::AppWindows) ? TRUE : FALSE;
        case WM_ACTIVATE:
            // The comparison stops a loop: activating a form in the model can activate its window,
            // which sends this message again.
            if (LOWORD(w) != WA_INACTIVE && form.app().active() != &form) {
                form.app().Activate(form);
            }
            return 0;
        case WM_SETCURSOR:
            // Child windows pass this message to their parent before setting a cursor of their
            // own. Returning TRUE ends the handling, so the hourglass also shows over the
            // controls.
            if (form.app().screenPointer() == orv::forms::Pointer::Hourglass ||
                form.pointer() == orv::forms::Pointer::Hourglass) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            return ControlColors(message, reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
        case WM_ERASEBKGND:
            // The TRUE that follows reports the background as erased, so the class brush is not
            // used.
            EraseFace(reinterpret_cast<HDC>(w));
            return TRUE;
        case WM_THEMECHANGED:
        case WM_SYSCOLORCHANGE:
            // The cached page colour belongs to the old theme; clearing it makes pageColor sample
            // again at the next painting.
            pageColor_ = CLR_INVALID;
            InvalidateRect(window, nullptr, TRUE);
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT area;
            GetClientRect(window, &area);
            // BeginPaint and EndPaint run even if there is nothing to draw, because they mark the
            // area as valid. Without them the system would keep sending WM_PAINT.
            if (surfaces_.count(nullptr) != 0 || form.on.paint) {
                PaintSurface(dc, nullptr, area);
            }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
            form.UserMouse(true, PointOf(l));
            return 0;
        case WM_LBUTTONUP:
            form.UserMouse(false, PointOf(l));
            // The mouse handler may have unloaded the form, so the click follows only while it is
            // still loaded.
            if (form.loaded() && form.on.click) {
                form.on.click();
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            if (form.on.dblClick) {
                form.on.dblClick();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, w, l);
}

void Win32Peer::Command(WPARAM w, LPARAM l) {
    // No handle in the LPARAM means a menu command, and a zero high word tells it from an
    // accelerator.
    if (l == 0) {
        const auto item = menuIds_.find(LOWORD(w));
        if (HIWORD(w) == 0 && item != menuIds_.end() && item->second->on.click) {
            item->second->on.click();
        }
        return;
    }
    Control* control = controlOf(reinterpret_cast<HWND>(l));
    // Notifications that arrive during Apply come from the model's own change and are dropped
    // here.
    if (control == nullptr || updating_) {
        return;
    }
    const UINT code = HIWORD(w);
    switch (control->kind()) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            if (code == BN_CLICKED) {
                control->UserClick();
            }
            return;
        case ControlKind::DropDownList:
            if (code == CBN_SELCHANGE) {
                // The notification carries no index, so the new selection is read back from the
                // list.
                const auto selected = SendMessageW(reinterpret_cast<HWND>(l), CB_GETCURSEL, 0, 0);
                control->SetValue(static_cast<int>(selected));
            }
            return;
        case ControlKind::TextBox:
            if (code == EN_CHANGE) {
                const int length = GetWindowTextLengthW(reinterpret_cast<HWND>(l));
                // One extra character leaves room for the terminating null, which resize then cuts
                // off: three characters use a buffer of four and end as a string of three.
                std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
                GetWindowTextW(reinterpret_cast<HWND>(l), text.data(), length + 1);
                text.resize(static_cast<std::size_t>(length));
                control->SetText(Narrow(text));
            }
            return;
        default:
            return;
    }
}

void Win32Peer::Scroll(HWND from, WPARAM w) {
    Control* control = controlOf(from);
    if (control == nullptr || updating_) {
        return;
    }
    if (control->kind() == ControlKind::Slider) {
        // The trackbar has already moved its thumb, so its position is simply read, whatever the
        // scroll code was.
        control->SetValue(static_cast<int>(SendMessageW(from, TBM_GETPOS, 0, 0)));
        return;
    }
    if (control->kind() != ControlKind::ScrollBar) {
        return;
    }
    // Up means towards the minimum and down towards the maximum. On a bar from 100 down to 0, a
    // line down with a small change of 5 takes the value from 100 to 95.
    const int toward = TowardMaximum(*control);
    int value = control->value();
    switch (LOWORD(w)) {
        case SB_LINEUP:
            value -= control->smallChange() * toward;
            break;
        case SB_LINEDOWN:
            value += control->smallChange() * toward;
            break;
        case SB_PAGEUP:
            value -= control->largeChange() * toward;
            break;
        case SB_PAGEDOWN:
            value += control->largeChange() * toward;
            break;
        case SB_TOP:
            value = control->minimum();
            break;
        case SB_BOTTOM:
            value = control->maximum();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Turns the distance back into a model value: with minimum 10, maximum 50 and a thumb
            // at 15 the value is 25.
            value = control->minimum() + static_cast<int>(HIWORD(w)) * toward;
            break;
        default:
            return;
    }
    // A scroll bar control does not move its own thumb after a click; that happens when the
    // changed value returns through ControlChanged.
    control->SetValue(value);
}

LRESULT Win32Peer::Notify(const NMHDR& header) {
    Control* control = controlOf(header.hwndFrom);
    if (control == nullptr || updating_) {
        return 0;
    }
    if (control->kind() == ControlKind::TabControl && header.code == TCN_SELCHANGE) {
        control->SetValue(static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
    } else if (control->kind() == ControlKind::ListView && header.code == LVN_ITEMCHANGED) {
        // NMLISTVIEW begins with the NMHDR, so for this code the header can be read as the larger
        // structure.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Selecting row 5 while row 2 is selected sends one change for the row that loses the
        // selection and one for the row that gains it. Only the gain sets the value, and changes
        // of focus alone are ignored.
        if ((change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0) {
            control->SetValue(change.iItem);
        }
    } else if (control->kind() == ControlKind::ListView && header.code == NM_DBLCLK) {
        if (control->on.dblClick) {
            control->on.dblClick();
        }
    }
    return 0;
}

// A control paints its background with the brush its colour message returns: the model's own
// back colour, else the colour of what lies under it (a picture area, a tab control's page, the
// window's face), so that it matches what the window paints around it.
LRESULT Win32Peer::ControlColors(UINT message, HDC dc, HWND from) {
    Control* control = controlOf(from);
    COLORREF back = faceColor();
    if (control != nullptr && control->backColor()) {
        back = ColorRef(*control->backColor());
    } else if (message == WM_CTLCOLOREDIT) {
        back = GetSysColor(COLOR_WINDOW);  // a text box that can be typed into
    } else if (control != nullptr) {
        back = colorUnder(*control);
    }
    SetTextColor(dc, control != nullptr && control->foreColor() ? ColorRef(*control->foreColor())
                                                                : GetSysColor(COLOR_WINDOWTEXT));
    // The brush fills the control's area, but the cells behind the characters use the background
    // colour, so both must be the same.
    SetBkColor(dc, back);
    // The control does not take the brush over; brushes_ owns it and keeps it valid after this
    // message.
    return reinterpret_cast<LRESULT>(brushOf(back));
}

// The nearest picture or tab control decides, and frames are passed over because they are
// transparent. A label in a frame on a tab page therefore gets the page's colour.
COLORREF Win32Peer::colorUnder(const Control& control) {
    for (const Control* c = control.container(); c != nullptr; c = c->container()) {
        if (c->kind() == ControlKind::Picture) {
            return ColorRef(c->backColor().value_or(orv::forms::colors::ButtonFace));
        }
        if (c->kind() == ControlKind::TabControl) {
            return pageColor();
        }
    }
    return faceColor();
}

COLORREF Win32Peer::faceColor() const {
    return ColorRef(form_.backColor().value_or(orv::forms::colors::ButtonFace));
}

// The colour the tab control gives its pages (white when it is themed, the face colour in the
// classic look), read once from the control's own drawing: the controls on a page and the
// window's face under the page's group boxes take exactly that colour.
COLORREF Win32Peer::pageColor() {
    // CLR_INVALID marks a colour not yet read. GetPixel returns the same value on failure, so both
    // cases can be tested alike.
    if (pageColor_ != CLR_INVALID) {
        return pageColor_;
    }
    HWND tab = nullptr;
    for (const auto& [control, w] : windows_) {
        if (control->kind() == ControlKind::TabControl) {
            tab = w;
        }
    }
    RECT all{};
    if (tab != nullptr) {
        GetClientRect(tab, &all);
    }
    COLORREF color = CLR_INVALID;
    if (all.right > 0 && all.bottom > 0) {
        HDC screen = GetDC(tab);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, all.right, all.bottom);
        ReleaseDC(tab, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The face colour goes in first, so wherever the tab control draws nothing the sample
        // gives the colour that lies behind it.
        FillRect(dc, &all, brushOf(faceColor()));
        // The tab control draws into the memory bitmap, so the sample does not depend on what
        // covers it on the screen.
        SendMessageW(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                     PRF_CLIENT | PRF_ERASEBKGND);
        RECT page = all;
        // Shrinks the full rectangle to the page area below the tabs. For a page from 4 to 204
        // across and 24 to 124 down, the pixel read is (104, 74), well away from borders and tabs.
        SendMessageW(tab, TCM_ADJUSTRECT, FALSE, LparamOf(&page));
        if (page.right > page.left && page.bottom > page.top) {
            color = GetPixel(dc, (page.left + page.right) / 2, (page.top + page.bottom) / 2);
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    if (color == CLR_INVALID) {
        // Used when sampling gave nothing, for instance because the tab control has no area: the
        // window colour if themed, else the face colour.
        color = GetSysColor(IsAppThemed() ? COLOR_WINDOW : COLOR_BTNFACE);
    }
    pageColor_ = color;
    return color;
}

// The window's face, and the page of each shown tab control in the page's colour: group boxes are
// transparent (the system gives them WS_EX_TRANSPARENT), so under a frame on a page both the
// window and the tab control paint, and they must agree.
void Win32Peer::EraseFace(HDC dc) {
    RECT all;
    GetClientRect(window_, &all);
    FillRect(dc, &all, brushOf(faceColor()));
    for (const auto& [control, w] : windows_) {
        // A tab control can itself be hidden, and its page must then not show on the window's
        // face.
        if (control->kind() != ControlKind::TabControl || !IsWindowVisible(w)) {
            continue;
        }
        RECT page;
        GetWindowRect(w, &page);
        MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&page), 2);
        // The rectangle is already in the form's client coordinates; the message only trims the
        // tabs and borders off it, so the result can be filled directly.
        SendMessageW(w, TCM_ADJUSTRECT, FALSE, LparamOf(&page));
        FillRect(dc, &page, brushOf(pageColor()));
    }
}

// One brush per colour, made on first use and deleted by the destructor. Callers must not delete
// what they get.
HBRUSH Win32Peer::brushOf(COLORREF color) {
    auto& brush = brushes_[color];
    if (brush == nullptr) {
        brush = CreateSolidBrush(color);
    }
    return brush;
}

LRESULT Win32Peer::PictureMessage(Control& picture, HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT area;
            GetClientRect(window, &area);
            PaintSurface(dc, &picture, area);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // The point is relative to the picture's own window, not to the form.
            picture.UserMouse(true, PointOf(l),
                              message == WM_LBUTTONDOWN ? orv::forms::mouse_buttons::Left
                                                        : orv::forms::mouse_buttons::Right);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            const bool left = message == WM_LBUTTONUP;
            // UserMouse stands first in the condition so that the model hears of the release for
            // both buttons. The click follows only if it returns true and the button was the left
            // one.
            if (picture.UserMouse(
                    false, PointOf(l),
                    left ? orv::forms::mouse_buttons::Left : orv::forms::mouse_buttons::Right) &&
                left && picture.on.click) {
                picture.on.click();
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            if (picture.on.dblClick) {
                picture.on.dblClick();
            }
            return 0;
        case WM_MOUSEMOVE:
            if (picture.on.mouseMove) {
                // Only the left button is reported while moving; with any other button held, the
                // event carries 0.
                picture.on.mouseMove(orv::forms::MouseEvent{
                    (w & MK_LBUTTON) != 0 ? orv::forms::mouse_buttons::Left : 0, 0, PointOf(l)});
            }
            return 0;
        default:
            return DefWindowProcW(window, message, w, l);
    }
}

}  // namespace orv::win32
