#include "utility/forms/form.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "utility/forms/application.h"

namespace orv::forms {

Form::Form(Application& app, std::string name, std::string caption, Bounds bounds)
    : app_(app), name_(std::move(name)), caption_(std::move(caption)), bounds_(bounds) {}

Form::~Form() {
    if (!loaded()) {
        return;
    }
    for (const auto& control : controls_) {
        control->StopTimer();
    }
    app_.Closed(*this);
    peer_.reset();
}

Control& Form::Add(ControlKind kind, std::string name, int index) {
    controls_.push_back(std::make_unique<Control>(*this, kind, std::move(name), index));
    Control& control = *controls_.back();
    control.SetTabIndex(static_cast<int>(controls_.size()) - 1);
    if (loaded()) {
        peer_->ControlChanged(control, ControlProperty::Visible);
        control.StartTimerIfDue();
    }
    return control;
}

Control* Form::find(std::string_view name, int index) const {
    for (const auto& control : controls_) {
        if (control->name() == name && control->index() == index) {
            return control.get();
        }
    }
    return nullptr;
}

Control& Form::control(std::string_view name, int index) const {
    Control* found = find(name, index);
    if (found == nullptr) {
        throw std::out_of_range(name_ + " has no control " + std::string(name) +
                                (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
    }
    return *found;
}

Control& Form::bind(ControlKind kind, std::string_view name, int index) const {
    Control& found = control(name, index);
    if (found.kind() != kind) {
        throw std::logic_error(name_ + "." + found.fullName() + " is of kind " +
                               std::string(KindName(found.kind())) + ", bound as " +
                               std::string(KindName(kind)));
    }
    return found;
}

void Form::Changed(FormProperty property) {
    if (peer_) {
        peer_->FormChanged(property);
    }
}

void Form::ControlChanged(Control& control, ControlProperty property) {
    if (peer_) {
        peer_->ControlChanged(control, property);
    }
}

void Form::ControlStateChanged(Control& /*control*/) {
    MoveFocusOffHidden();
}

Form& Form::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed(FormProperty::Caption);
    return *this;
}

Form& Form::SetBounds(Bounds bounds) {
    if (bounds == bounds_) {
        return *this;
    }
    bounds_ = bounds;
    Changed(FormProperty::Bounds);
    if (on.resize) {
        on.resize();
    }
    return *this;
}

Size Form::clientSize() const {
    // The frame a border and a caption take at 96 dpi with the classic metrics.
    int border = 0;
    int caption = 0;
    switch (borderStyle_) {
        case BorderStyle::None:
            break;
        case BorderStyle::FixedToolWindow:
            border = 3;
            caption = 17;
            break;
        case BorderStyle::Sizable:
            border = 4;
            caption = 19;
            break;
        default:
            border = 3;
            caption = 19;
            break;
    }
    return Size{std::max(0, bounds_.width - 2 * border),
                std::max(0, bounds_.height - 2 * border - caption)};
}

Form& Form::SetBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    Changed(FormProperty::Bounds);
    return *this;
}

Form& Form::SetCaptionButtons(bool controlBox, bool minButton, bool maxButton) {
    controlBox_ = controlBox;
    minButton_ = minButton;
    maxButton_ = maxButton;
    Changed(FormProperty::Bounds);
    return *this;
}

Form& Form::SetShowInTaskbar(bool show) {
    showInTaskbar_ = show;
    return *this;
}

Form& Form::SetKeyPreview(bool preview) {
    keyPreview_ = preview;
    return *this;
}

Form& Form::SetBackColor(std::optional<Color> color) {
    backColor_ = color;
    Changed(FormProperty::Colors);
    return *this;
}

Form& Form::SetFont(Font font) {
    font_ = std::move(font);
    return *this;
}

void Form::Load() {
    if (loaded()) {
        return;
    }
    peer_ = app_.backend().CreatePeer(*this);
    app_.Loaded(*this);
    for (const auto& control : controls_) {
        control->StartTimerIfDue();
    }
    if (on.load) {
        on.load();
    }
}

void Form::Show(Form* owner) {
    Load();
    if (!loaded()) {
        return;  // the load closed it again
    }
    if (owner != nullptr && owner != this) {
        owner_ = owner;
    }
    if (!visible_) {
        visible_ = true;
        Changed(FormProperty::Visible);
    }
    app_.Shown(*this);
}

void Form::Hide() {
    if (!visible_) {
        return;
    }
    visible_ = false;
    Changed(FormProperty::Visible);
    app_.Hidden(*this);
}

bool Form::ShowModal(Form* owner) {
    if (modal_) {
        return false;
    }
    Load();
    if (!loaded()) {
        return false;
    }
    std::vector<Form*> blocked;
    for (Form* other : app_.zOrder()) {
        if (other == this) {
            continue;
        }
        other->BlockInput(true);
        blocked.push_back(other);
    }
    modal_ = true;
    app_.PushModal(*this);
    Show(owner);
    const bool ended = app_.thread().RunModalLoop([this] { return !visible_ || !loaded(); });
    modal_ = false;
    app_.PopModal(*this);
    // Windows closed meanwhile are no longer in the order; only the ones still there unblock.
    for (Form* other : app_.zOrder()) {
        if (std::find(blocked.begin(), blocked.end(), other) != blocked.end()) {
            other->BlockInput(false);
        }
    }
    if (owner != nullptr && owner->visible()) {
        app_.Activate(*owner);
    }
    return ended;
}

bool Form::RequestClose(CloseOrigin origin) {
    if (!loaded() || closing_) {
        return false;
    }
    CloseRequest request{origin, false};
    if (on.closeRequest) {
        on.closeRequest(request);
    }
    if (request.refuse) {
        return false;
    }
    // Windows this one owns close with it, and each may refuse.
    std::vector<Form*> owned;
    for (Form* other : app_.zOrder()) {
        if (other->owner_ == this) {
            owned.push_back(other);
        }
    }
    for (Form* other : owned) {
        if (other->loaded() && !other->RequestClose(CloseOrigin::Owner)) {
            return false;
        }
    }
    CloseForReal();
    return true;
}

void Form::CloseForReal() {
    closing_ = true;
    if (on.unload) {
        on.unload();
    }
    for (const auto& control : controls_) {
        control->StopTimer();
    }
    if (visible_) {
        visible_ = false;
        Changed(FormProperty::Visible);
    }
    focused_ = nullptr;
    app_.Closed(*this);
    peer_.reset();
    owner_ = nullptr;
    closing_ = false;
}

Form& Form::SetWindowState(WindowState state) {
    if (state == state_) {
        return *this;
    }
    state_ = state;
    Changed(FormProperty::WindowState);
    if (on.resize) {
        on.resize();
    }
    if (state == WindowState::Minimized) {
        app_.Hidden(*this);
    }
    return *this;
}

Form& Form::SetTopMost(bool topMost) {
    topMost_ = topMost;
    Changed(FormProperty::TopMost);
    if (loaded()) {
        app_.OrderChanged(*this);
    }
    return *this;
}

bool Form::effectivelyTopMost() const {
    for (const Form* f = this; f != nullptr; f = f->owner_) {
        if (f->topMost_) {
            return true;
        }
    }
    return false;
}

Form& Form::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return *this;
    }
    enabled_ = enabled;
    Changed(FormProperty::Enabled);
    return *this;
}

void Form::BlockInput(bool block) {
    inputBlocks_ += block ? 1 : -1;
    Changed(FormProperty::Enabled);
}

bool Form::takesInput() const {
    return loaded() && visible_ && enabled_ && inputBlocks_ == 0 &&
           state_ != WindowState::Minimized;
}

Form& Form::SetPointer(Pointer pointer) {
    pointer_ = pointer;
    Changed(FormProperty::Enabled);
    return *this;
}

bool Form::UserClick(Point at) {
    if (!takesInput()) {
        return false;
    }
    const MouseEvent event{mouse_buttons::Left, 0, at};
    app_.Activate(*this);
    if (on.mouseDown) {
        on.mouseDown(event);
    }
    if (on.mouseUp) {
        on.mouseUp(event);
    }
    if (on.click) {
        on.click();
    }
    return true;
}

bool Form::UserDblClick(Point at) {
    if (!takesInput()) {
        return false;
    }
    const MouseEvent event{mouse_buttons::Left, 0, at};
    if (on.mouseDown) {
        on.mouseDown(event);
    }
    if (on.mouseUp) {
        on.mouseUp(event);
    }
    if (on.click) {
        on.click();
    }
    if (on.dblClick) {
        on.dblClick();
    }
    if (on.mouseUp) {
        on.mouseUp(event);
    }
    return true;
}

bool Form::UserMouse(bool down, Point at, int button) {
    if (!takesInput()) {
        return false;
    }
    const MouseEvent event{button, 0, at};
    if (down && on.mouseDown) {
        on.mouseDown(event);
    }
    if (!down && on.mouseUp) {
        on.mouseUp(event);
    }
    return true;
}

Canvas& Form::canvas() {
    Load();
    return peer_->drawingCanvas(nullptr);
}

void Form::Refresh() {
    if (peer_) {
        peer_->Refresh(nullptr);
    }
}

void Form::PopupMenu(Control& menu, Point at) {
    if (peer_ && menu.kind() == ControlKind::Menu) {
        peer_->PopupMenu(menu, at);
    }
}

}  // namespace orv::forms
