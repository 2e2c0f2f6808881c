#include "utility/forms/control.h"

#include <algorithm>
#include <utility>

#include "utility/forms/access_keys.h"
#include "utility/forms/application.h"
#include "utility/forms/form.h"

namespace orv::forms {

std::string_view kindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
            return "label";
        case ControlKind::Button:
            return "button";
        case ControlKind::CheckBox:
            return "check box";
        case ControlKind::OptionButton:
            return "option button";
        case ControlKind::Slider:
            return "slider";
        case ControlKind::ScrollBar:
            return "scroll bar";
        case ControlKind::DropDownList:
            return "drop-down list";
        case ControlKind::ListView:
            return "list view";
        case ControlKind::TabControl:
            return "tab control";
        case ControlKind::TextBox:
            return "text box";
        case ControlKind::Picture:
            return "picture area";
        case ControlKind::Frame:
            return "frame";
        case ControlKind::Timer:
            return "timer";
        case ControlKind::Menu:
            return "menu";
    }
    return "control";
}

Control::Control(Form& form, ControlKind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {
    switch (kind_) {
        case ControlKind::Slider:
            max_ = 10;
            break;
        case ControlKind::ScrollBar:
            max_ = 32767;
            break;
        case ControlKind::DropDownList:
        case ControlKind::ListView:
            value_ = -1;
            break;
        case ControlKind::Label:
        case ControlKind::Frame:
        case ControlKind::Timer:
        case ControlKind::Menu:
        case ControlKind::Picture:
            tabStop_ = false;
            break;
        default:
            break;
    }
}

Control::~Control() {
    stopTimer();
}

std::string Control::fullName() const {
    if (index_ < 0)
        return name_;
    return name_ + "(" + std::to_string(index_) + ")";
}

void Control::changed(ControlProperty property) {
    form_.controlChanged(*this, property);
}

Control& Control::placeIn(Control& container, int page) {
    container_ = &container;
    page_ = container.kind() == ControlKind::TabControl ? page : -1;
    changed(ControlProperty::Bounds);
    return *this;
}

Control& Control::setCaption(std::string caption) {
    if (caption != caption_) {
        caption_ = std::move(caption);
        changed(ControlProperty::Caption);
    }
    return *this;
}

char Control::accessKey() const {
    return accessKeyOf(caption_);
}

Control& Control::setBounds(Bounds bounds) {
    if (bounds != bounds_) {
        bounds_ = bounds;
        changed(ControlProperty::Bounds);
        if (on.resize)
            on.resize();
    }
    return *this;
}

Point Control::screenOrigin() const {
    Point origin{bounds_.left, bounds_.top};
    for (const Control* c = container_; c != nullptr; c = c->container_) {
        if (c->kind_ == ControlKind::Menu)
            break;
        origin.x += c->bounds_.left;
        origin.y += c->bounds_.top;
    }
    return origin;
}

Control& Control::setEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        changed(ControlProperty::Enabled);
        if (kind_ == ControlKind::Timer) {
            stopTimer();
            startTimerIfDue();
        }
        form_.controlStateChanged(*this);
    }
    return *this;
}

Control& Control::setVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        changed(ControlProperty::Visible);
        form_.controlStateChanged(*this);
    }
    return *this;
}

bool Control::shown() const {
    if (!visible_)
        return false;
    if (container_ == nullptr)
        return true;
    if (!container_->shown())
        return false;
    return container_->kind_ != ControlKind::TabControl || page_ == container_->value_;
}

bool Control::usable() const {
    if (!shown() || !enabled_)
        return false;
    for (const Control* c = container_; c != nullptr; c = c->container_) {
        if (!c->enabled_)
            return false;
    }
    return true;
}

Control& Control::setTag(std::string tag) {
    tag_ = std::move(tag);
    return *this;
}

Control& Control::setToolTip(std::string toolTip) {
    if (toolTip != toolTip_) {
        toolTip_ = std::move(toolTip);
        changed(ControlProperty::ToolTip);
    }
    return *this;
}

Control& Control::setFont(Font font) {
    font_ = std::move(font);
    changed(ControlProperty::Font);
    return *this;
}

Control& Control::setColors(std::optional<Color> fore, std::optional<Color> back) {
    foreColor_ = fore;
    backColor_ = back;
    changed(ControlProperty::Colors);
    return *this;
}

Control& Control::setPointer(Pointer pointer) {
    pointer_ = pointer;
    changed(ControlProperty::Pointer);
    return *this;
}

Control& Control::setTabIndex(int tabIndex) {
    tabIndex_ = tabIndex;
    return *this;
}

Control& Control::setTabStop(bool tabStop) {
    tabStop_ = tabStop;
    return *this;
}

Control& Control::setDefault(bool isDefault) {
    default_ = isDefault;
    return *this;
}

Control& Control::setCancel(bool isCancel) {
    cancel_ = isCancel;
    return *this;
}

void Control::valueChanged() {
    changed(kind_ == ControlKind::Menu ? ControlProperty::Checked : ControlProperty::Value);
    switch (kind_) {
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
        case ControlKind::DropDownList:
            if (on.click)
                on.click();
            break;
        case ControlKind::TabControl:
            form_.controlStateChanged(*this);
            if (on.click)
                on.click();
            break;
        case ControlKind::Slider:
        case ControlKind::ScrollBar:
        case ControlKind::TextBox:
            if (on.change)
                on.change();
            break;
        case ControlKind::ListView:
            if (value_ >= 0 && on.itemClick)
                on.itemClick(value_);
            break;
        default:
            break;
    }
}

// Option buttons in one container (one page of a tab control) form a group: one of them is set.
void Control::selectOption() {
    for (const auto& other : form_.controls()) {
        if (other.get() == this || other->kind_ != ControlKind::OptionButton)
            continue;
        if (other->container_ != container_ || other->page_ != page_)
            continue;
        if (other->value_ != 0) {
            other->value_ = 0;
            other->changed(ControlProperty::Value);
        }
    }
    value_ = 1;
}

Control& Control::setValue(int value) {
    switch (kind_) {
        case ControlKind::CheckBox:
            value = std::clamp(value, 0, 2);
            break;
        case ControlKind::OptionButton:
            value = value != 0 ? 1 : 0;
            if (value == value_)
                return *this;
            if (value == 1) {
                selectOption();
                valueChanged();
            } else {
                value_ = 0;
                changed(ControlProperty::Value);
            }
            return *this;
        case ControlKind::Slider:
        case ControlKind::ScrollBar:
            value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
            break;
        case ControlKind::TabControl:
            if (value < 0 || value >= static_cast<int>(items_.size()))
                return *this;
            break;
        case ControlKind::DropDownList:
            if (value < -1 || value >= static_cast<int>(items_.size()))
                return *this;
            break;
        case ControlKind::ListView:
            if (value < -1 || value >= static_cast<int>(rows_.size()))
                return *this;
            break;
        case ControlKind::Menu:
            value = value != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    if (value != value_) {
        value_ = value;
        valueChanged();
    }
    return *this;
}

Control& Control::setRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = maximum;
    changed(ControlProperty::Range);
    setValue(value_);
    return *this;
}

Control& Control::setSteps(int smallChange, int largeChange, int tickFrequency) {
    smallChange_ = smallChange;
    largeChange_ = largeChange;
    tickFrequency_ = tickFrequency;
    changed(ControlProperty::Range);
    return *this;
}

Control& Control::setOrientation(Orientation orientation) {
    orientation_ = orientation;
    changed(ControlProperty::Range);
    return *this;
}

std::string Control::text() const {
    if (kind_ == ControlKind::DropDownList) {
        return value_ >= 0 ? items_[static_cast<std::size_t>(value_)] : std::string();
    }
    return text_;
}

Control& Control::setText(std::string text) {
    if (kind_ == ControlKind::DropDownList) {
        const auto found = std::find(items_.begin(), items_.end(), text);
        if (found != items_.end())
            setValue(static_cast<int>(found - items_.begin()));
        return *this;
    }
    if (text != text_) {
        text_ = std::move(text);
        changed(ControlProperty::Text);
        if (on.change)
            on.change();
    }
    return *this;
}

Control& Control::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    changed(ControlProperty::Text);
    return *this;
}

Control& Control::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    changed(ControlProperty::Text);
    return *this;
}

Control& Control::addItem(std::string item) {
    items_.push_back(std::move(item));
    changed(ControlProperty::Items);
    return *this;
}

Control& Control::clearItems() {
    items_.clear();
    if (kind_ == ControlKind::DropDownList)
        value_ = -1;
    if (kind_ == ControlKind::TabControl)
        value_ = 0;
    changed(ControlProperty::Items);
    return *this;
}

Control& Control::addColumn(ListColumn column) {
    columns_.push_back(std::move(column));
    changed(ControlProperty::Columns);
    return *this;
}

Control& Control::addRow(ListRow row) {
    rows_.push_back(std::move(row));
    changed(ControlProperty::Rows);
    return *this;
}

Control& Control::setRow(std::size_t row, ListRow value) {
    if (row < rows_.size()) {
        rows_[row] = std::move(value);
        changed(ControlProperty::Rows);
    }
    return *this;
}

Control& Control::removeRow(std::size_t row) {
    if (row >= rows_.size())
        return *this;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    const auto removed = static_cast<int>(row);
    if (value_ == removed)
        value_ = -1;
    else if (value_ > removed)
        --value_;
    changed(ControlProperty::Rows);
    return *this;
}

Control& Control::clearRows() {
    rows_.clear();
    value_ = -1;
    changed(ControlProperty::Rows);
    return *this;
}

Control& Control::setInterval(std::uint32_t ms) {
    interval_ = ms;
    stopTimer();
    startTimerIfDue();
    return *this;
}

void Control::startTimerIfDue() {
    if (kind_ != ControlKind::Timer || timerId_ || !form_.loaded())
        return;
    if (!enabled_ || interval_ == 0)
        return;
    // The system raises intervals below 10 ms to 10 ms.
    timerId_ = form_.app().thread().startTimer(std::max<std::uint32_t>(interval_, 10), [this] {
        if (on.timer)
            on.timer();
    });
}

void Control::stopTimer() {
    if (!timerId_)
        return;
    form_.app().thread().stopTimer(*timerId_);
    timerId_.reset();
}

Canvas& Control::canvas() {
    form_.load();
    return form_.peer()->drawingCanvas(this);
}

void Control::refresh() {
    if (form_.loaded())
        form_.peer()->refresh(this);
}

bool Control::focusable() const {
    switch (kind_) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
        case ControlKind::Slider:
        case ControlKind::ScrollBar:
        case ControlKind::DropDownList:
        case ControlKind::ListView:
        case ControlKind::TabControl:
        case ControlKind::TextBox:
        case ControlKind::Picture:
            return usable();
        default:
            return false;
    }
}

bool Control::setFocus() {
    return form_.focus(*this);
}

bool Control::focused() const {
    return form_.focused() == this;
}

bool Control::acceptsInput() const {
    return form_.takesInput() && usable();
}

bool Control::userMouse(bool down, Point at, int button) {
    if (!acceptsInput())
        return false;
    const MouseEvent event{button, 0, at};
    if (down && on.mouseDown)
        on.mouseDown(event);
    if (!down && on.mouseUp)
        on.mouseUp(event);
    return true;
}

bool Control::userClick() {
    if (!acceptsInput())
        return false;
    const Point centre{bounds_.width / 2, bounds_.height / 2};
    if (on.mouseDown)
        on.mouseDown(MouseEvent{mouse_buttons::Left, 0, centre});
    // The pressed control takes the focus before it reports the click.
    if (focusable() && kind_ != ControlKind::Picture)
        form_.focus(*this);
    if (!acceptsInput())
        return true;
    if (on.mouseUp)
        on.mouseUp(MouseEvent{mouse_buttons::Left, 0, centre});
    switch (kind_) {
        case ControlKind::CheckBox:
            setValue(value_ == 1 ? 0 : 1);
            break;
        case ControlKind::OptionButton:
            if (value_ == 0) {
                setValue(1);
            } else if (on.click) {
                on.click();
            }
            break;
        case ControlKind::Timer:
        case ControlKind::TabControl:
        case ControlKind::DropDownList:
        case ControlKind::Slider:
        case ControlKind::ScrollBar:
        case ControlKind::ListView:
            break;
        default:
            if (on.click)
                on.click();
            break;
    }
    return true;
}

bool Control::userDblClick(Point at) {
    if (!acceptsInput())
        return false;
    const MouseEvent event{mouse_buttons::Left, 0, at};
    if (on.mouseDown)
        on.mouseDown(event);
    if (on.mouseUp)
        on.mouseUp(event);
    if (kind_ != ControlKind::CheckBox && kind_ != ControlKind::OptionButton && on.click) {
        on.click();
    }
    if (on.dblClick)
        on.dblClick();
    if (on.mouseUp)
        on.mouseUp(event);
    return true;
}

}  // namespace orv::forms
