// A window described by its controls, as a form designer holds it, with its own state and events:
// loading, showing and hiding, owned and top-most windows, modal showing in a nested loop, close
// requests with their origin, keyboard focus and tab order, key preview and access keys.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "utility/forms/control.h"
#include "utility/forms/form_peer.h"

namespace orv::forms {

class Application;

// Where a close request comes from, numbered as a form's unload query reports it.
enum class CloseOrigin {
    ControlMenu = 0,  // the close box, the system menu, Alt+F4
    Code = 1,         // the program itself
    AppWindows = 2,   // Windows is shutting down or the user logs off
    TaskManager = 3,  // the Task Manager closes the program
    Owner = 5,        // the owner window is closing
};

struct CloseRequest {
    CloseOrigin origin = CloseOrigin::Code;
    bool refuse = false;  // set by the handler to keep the window
};

enum class WindowState { Normal, Minimized, Maximized };
enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog, FixedToolWindow };

struct FormEvents {
    std::function<void()> load;
    std::function<void()> activate;
    std::function<void()> deactivate;
    std::function<void(KeyEvent&)> keyDown;  // before the focused control, with key preview
    std::function<void(CloseRequest&)> closeRequest;
    std::function<void()> unload;
    std::function<void()> resize;
    std::function<void(Canvas&)> paint;
    std::function<void()> click;
    std::function<void()> dblClick;
    std::function<void(const MouseEvent&)> mouseDown;
    std::function<void(const MouseEvent&)> mouseUp;
    std::function<void(const MouseEvent&)> mouseMove;
};

class Form {
public:
    // `bounds`: the outer place and size in pixels.
    Form(Application& app, std::string name, std::string caption, Bounds bounds);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form();

    Application& app() const { return app_; }
    const std::string& name() const { return name_; }

    // The form's description; controls keep their place in the tab order as added.
    Control& Add(ControlKind kind, std::string name, int index = -1);
    Control* find(std::string_view name, int index = -1) const;
    // A control the form's code names; a missing one is a fault of the form's description.
    Control& control(std::string_view name, int index = -1) const;
    // A control a window's code keeps, looked up once when the window is built: a name its
    // description lacks, or a control of another kind, fails there rather than in a handler.
    Control& bind(ControlKind kind, std::string_view name, int index = -1) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    const std::string& caption() const { return caption_; }
    Form& SetCaption(std::string caption);
    const Bounds& bounds() const { return bounds_; }
    Form& SetBounds(Bounds bounds);
    Size clientSize() const;
    BorderStyle borderStyle() const { return borderStyle_; }
    Form& SetBorderStyle(BorderStyle style);
    bool minButton() const { return minButton_; }
    bool maxButton() const { return maxButton_; }
    bool controlBox() const { return controlBox_; }
    Form& SetCaptionButtons(bool controlBox, bool minButton, bool maxButton);
    bool showInTaskbar() const { return showInTaskbar_; }
    Form& SetShowInTaskbar(bool show);
    bool keyPreview() const { return keyPreview_; }
    Form& SetKeyPreview(bool preview);
    std::optional<Color> backColor() const { return backColor_; }
    Form& SetBackColor(std::optional<Color> color);
    const Font& font() const { return font_; }
    Form& SetFont(Font font);

    // Life: load (the window exists, hidden), show, hide, close.
    bool loaded() const { return peer_ != nullptr; }
    void Load();
    bool visible() const { return visible_; }
    void Show(Form* owner = nullptr);
    void Hide();
    // Shows the form modally: every other window of the program takes no input until the form
    // hides or closes; events go on running in a nested loop. False when the loop could not wait
    // for that (the window thread ended it).
    bool ShowModal(Form* owner);
    bool modal() const { return modal_; }
    Form* owner() const { return owner_; }

    // The user's or the program's close: runs the close request (owned windows first, with
    // origin Owner); true when the window closed.
    bool RequestClose(CloseOrigin origin);

    WindowState windowState() const { return state_; }
    Form& SetWindowState(WindowState state);
    bool topMost() const { return topMost_; }
    Form& SetTopMost(bool topMost);
    bool effectivelyTopMost() const;

    // Enabled as the program set it; takes input only while also not blocked by a modal window.
    bool enabled() const { return enabled_; }
    Form& SetEnabled(bool enabled);
    bool takesInput() const;
    bool inputBlocked() const { return inputBlocks_ > 0; }
    Pointer pointer() const { return pointer_; }
    Form& SetPointer(Pointer pointer);

    // Keyboard focus.
    Control* focused() const { return focused_; }
    bool Focus(Control& control);
    bool FocusNext(bool backwards);
    std::vector<Control*> tabOrder() const;

    // A key the user presses while the form is active: the form sees it first with key preview,
    // then the focused control, then the keys of dialogs (Tab, arrows, Enter, Esc, Space, access
    // keys). True when one of them used it (a handler swallowed it or a dialog key acted); false
    // otherwise, and when the form takes no input, so a backend may give it to the control.
    bool UserKey(KeyStroke stroke);
    // The close box.
    bool UserClose() { return takesInput() && RequestClose(CloseOrigin::ControlMenu); }
    bool UserClick(Point at);
    bool UserDblClick(Point at);
    bool UserMouse(bool down, Point at, int button = mouse_buttons::Left);

    // Drawing on the form itself (kept), and showing it.
    Canvas& canvas();
    void Refresh();
    void PopupMenu(Control& menu, Point at);

    FormEvents on;

    // For the controls and the application.
    FormPeer* peer() const { return peer_.get(); }
    void ControlChanged(Control& control, ControlProperty property);
    void ControlStateChanged(Control& control);
    void BlockInput(bool block);

private:
    friend class Application;
    void Changed(FormProperty property);
    void CloseForReal();
    bool DefaultKey(KeyStroke stroke);
    bool AccessKey(char key);
    bool ArrowKey(Control& control, KeyCode key);
    void MoveFocusOffHidden();
    void SetFocusTo(Control* control);

    Application& app_;
    std::string name_;
    std::string caption_;
    Bounds bounds_;
    BorderStyle borderStyle_ = BorderStyle::Sizable;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool showInTaskbar_ = true;
    bool keyPreview_ = false;
    std::optional<Color> backColor_;
    Font font_;
    std::vector<std::unique_ptr<Control>> controls_;

    std::unique_ptr<FormPeer> peer_;
    bool visible_ = false;
    bool enabled_ = true;
    int inputBlocks_ = 0;
    bool modal_ = false;
    bool closing_ = false;
    Form* owner_ = nullptr;
    WindowState state_ = WindowState::Normal;
    bool topMost_ = false;
    Pointer pointer_ = Pointer::Default;
    Control* focused_ = nullptr;
};

}  // namespace orv::forms
