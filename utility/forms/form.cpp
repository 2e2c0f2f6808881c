#include "utility/forms/form.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "utility/forms/application.h"

namespace orv::forms {

Form::Form(Application& app, std::string name, std::string caption, Bounds bounds)
    : app_(app), name_(std::move(name)), caption_(std::move(caption)), bounds_(bounds) {}

Form::~Form() {
    if (!loaded())
        return;
    for (const auto& control : controls_)
        control->stopTimer();
    app_.closed(*this);
    peer_.reset();
}

Control& Form::add(ControlKind kind, std::string name, int index) {
    controls_.push_back(std::make_unique<Control>(*this, kind, std::move(name), index));
    Control& control = *controls_.back();
    control.setTabIndex(static_cast<int>(controls_.size()) - 1);
    if (loaded()) {
        peer_->controlChanged(control, ControlProperty::Visible);
        control.startTimerIfDue();
    }
    return control;
}

Control* Form::find(std::string_view name, int index) const {
    for (const auto& control : controls_) {
        if (control->name() == name && control->index() == index)
            return control.get();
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
                               std::string(kindName(found.kind())) + ", bound as " +
                               std::string(kindName(kind)));
    }
    return found;
}

void Form::changed(FormProperty property) {
    if (peer_)
        peer_->formChanged(property);
}

void Form::controlChanged(Control& control, ControlProperty property) {
    if (peer_)
        peer_->controlChanged(control, property);
}

void Form::controlStateChanged(Control& /*control*/) {
    moveFocusOffHidden();
}

Form& Form::setCaption(std::string caption) {
    caption_ = std::move(caption);
    changed(FormProperty::Caption);
    return *this;
}

Form& Form::setBounds(Bounds bounds) {
    if (bounds == bounds_)
        return *this;
    bounds_ = bounds;
    changed(FormProperty::Bounds);
    if (on.resize)
        on.resize();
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

Form& Form::setBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    changed(FormProperty::Bounds);
    return *this;
}

Form& Form::setCaptionButtons(bool controlBox, bool minButton, bool maxButton) {
    controlBox_ = controlBox;
    minButton_ = minButton;
    maxButton_ = maxButton;
    changed(FormProperty::Bounds);
    return *this;
}

Form& Form::setShowInTaskbar(bool show) {
    showInTaskbar_ = show;
    return *this;
}

Form& Form::setKeyPreview(bool preview) {
    keyPreview_ = preview;
    return *this;
}

Form& Form::setBackColor(std::optional<Color> color) {
    backColor_ = color;
    changed(FormProperty::Colors);
    return *this;
}

Form& Form::setFont(Font font) {
    font_ = std::move(font);
    return *this;
}

void Form::load() {
    if (loaded())
        return;
    peer_ = app_.backend().createPeer(*this);
    app_.loaded(*this);
    for (const auto& control : controls_)
        control->startTimerIfDue();
    if (on.load)
        on.load();
}

void Form::show(Form* owner) {
    load();
    if (!loaded())
        return;  // the load closed it again
    if (owner != nullptr && owner != this)
        owner_ = owner;
    if (!visible_) {
        visible_ = true;
        changed(FormProperty::Visible);
    }
    app_.shown(*this);
}

void Form::hide() {
    if (!visible_)
        return;
    visible_ = false;
    changed(FormProperty::Visible);
    app_.hidden(*this);
}

bool Form::showModal(Form* owner) {
    if (modal_)
        return false;
    load();
    if (!loaded())
        return false;
    std::vector<Form*> blocked;
    for (Form* other : app_.zOrder()) {
        if (other == this)
            continue;
        other->blockInput(true);
        blocked.push_back(other);
    }
    modal_ = true;
    app_.pushModal(*this);
    show(owner);
    const bool ended = app_.thread().runModalLoop([this] { return !visible_ || !loaded(); });
    modal_ = false;
    app_.popModal(*this);
    // Windows closed meanwhile are no longer in the order; only the ones still there unblock.
    for (Form* other : app_.zOrder()) {
        if (std::find(blocked.begin(), blocked.end(), other) != blocked.end()) {
            other->blockInput(false);
        }
    }
    if (owner != nullptr && owner->visible())
        app_.activate(*owner);
    return ended;
}

bool Form::requestClose(CloseOrigin origin) {
    if (!loaded() || closing_)
        return false;
    CloseRequest request{origin, false};
    if (on.closeRequest)
        on.closeRequest(request);
    if (request.refuse)
        return false;
    // Windows this one owns close with it, and each may refuse.
    std::vector<Form*> owned;
    for (Form* other : app_.zOrder()) {
        if (other->owner_ == this)
            owned.push_back(other);
    }
    for (Form* other : owned) {
        if (other->loaded() && !other->requestClose(CloseOrigin::Owner))
            return false;
    }
    closeForReal();
    return true;
}

void Form::closeForReal() {
    closing_ = true;
    if (on.unload)
        on.unload();
    for (const auto& control : controls_)
        control->stopTimer();
    if (visible_) {
        visible_ = false;
        changed(FormProperty::Visible);
    }
    focused_ = nullptr;
    app_.closed(*this);
    peer_.reset();
    owner_ = nullptr;
    closing_ = false;
}

Form& Form::setWindowState(WindowState state) {
    if (state == state_)
        return *this;
    state_ = state;
    changed(FormProperty::WindowState);
    if (on.resize)
        on.resize();
    if (state == WindowState::Minimized)
        app_.hidden(*this);
    return *this;
}

Form& Form::setTopMost(bool topMost) {
    topMost_ = topMost;
    changed(FormProperty::TopMost);
    if (loaded())
        app_.orderChanged(*this);
    return *this;
}

bool Form::effectivelyTopMost() const {
    for (const Form* f = this; f != nullptr; f = f->owner_) {
        if (f->topMost_)
            return true;
    }
    return false;
}

Form& Form::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return *this;
    enabled_ = enabled;
    changed(FormProperty::Enabled);
    return *this;
}

void Form::blockInput(bool block) {
    inputBlocks_ += block ? 1 : -1;
    changed(FormProperty::Enabled);
}

bool Form::takesInput() const {
    return loaded() && visible_ && enabled_ && inputBlocks_ == 0 &&
           state_ != WindowState::Minimized;
}

Form& Form::setPointer(Pointer pointer) {
    pointer_ = pointer;
    changed(FormProperty::Enabled);
    return *this;
}

bool Form::userClick(Point at) {
    if (!takesInput())
        return false;
    const MouseEvent event{mouse_buttons::Left, 0, at};
    app_.activate(*this);
    if (on.mouseDown)
        on.mouseDown(event);
    if (on.mouseUp)
        on.mouseUp(event);
    if (on.click)
        on.click();
    return true;
}

bool Form::userDblClick(Point at) {
    if (!takesInput())
        return false;
    const MouseEvent event{mouse_buttons::Left, 0, at};
    if (on.mouseDown)
        on.mouseDown(event);
    if (on.mouseUp)
        on.mouseUp(event);
    if (on.click)
        on.click();
    if (on.dblClick)
        on.dblClick();
    if (on.mouseUp)
        on.mouseUp(event);
    return true;
}

bool Form::userMouse(bool down, Point at, int button) {
    if (!takesInput())
        return false;
    const MouseEvent event{button, 0, at};
    if (down && on.mouseDown)
        on.mouseDown(event);
    if (!down && on.mouseUp)
        on.mouseUp(event);
    return true;
}

Canvas& Form::canvas() {
    load();
    return peer_->drawingCanvas(nullptr);
}

void Form::refresh() {
    if (peer_)
        peer_->refresh(nullptr);
}

void Form::popupMenu(Control& menu, Point at) {
    if (peer_ && menu.kind() == ControlKind::Menu)
        peer_->popupMenu(menu, at);
}

}  // namespace orv::forms
