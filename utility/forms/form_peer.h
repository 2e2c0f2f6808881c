// The backend's side of a form: the real window (Win32) or its state kept in memory (headless).
// The form tells its peer what changed; a peer hands what the user does back through the form's
// and the controls' user entry points. No rule of the system lives in a peer.
#pragma once

#include <memory>

#include "utility/forms/canvas.h"
#include "utility/forms/control.h"
#include "utility/forms/geometry.h"

namespace orv::forms {

class Form;

enum class FormProperty {
    Caption,
    Bounds,
    Visible,
    Enabled,
    WindowState,
    TopMost,
    ZOrder,
    Colors,
};

class FormPeer {
public:
    virtual ~FormPeer() = default;

    virtual void FormChanged(FormProperty property) = 0;
    virtual void ControlChanged(Control& control, ControlProperty property) = 0;
    virtual void FocusChanged(Control* focused) = 0;

    // Where the program's drawing on a picture area (or on the form itself, for null) goes and
    // stays; `Refresh` shows it, with the paint event drawn over it.
    virtual Canvas& drawingCanvas(Control* picture) = 0;
    virtual void Refresh(Control* picture) = 0;

    // Shows a menu at a point of the form's client area; the choice comes back as a click of
    // the entry.
    virtual void PopupMenu(Control& menu, Point at) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<FormPeer> CreatePeer(Form& form) = 0;
    // The screen-wide mouse pointer (the hourglass of a busy program).
    virtual void ScreenPointerChanged(Pointer pointer) = 0;
};

}  // namespace orv::forms
