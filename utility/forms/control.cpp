#include "utility/forms/control.h"

#include <algorithm>
#include <utility>

#include "utility/forms/access_keys.h"
#include "utility/forms/application.h"
#include "utility/forms/form.h"

namespace orv::forms {

std::string_view KindName(ControlKind kind) {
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
    StopTimer();
}

std::string Control::fullName() const {
    if (index_ < 0) {
        return name_;
    }
    return name_ + "(" + std::to_string(index_) + ")";
}

void Control::Changed(ControlProperty property) {
    form_.ControlChanged(*this, property);
}

Control& Control::PlaceIn(Control& container, int page) {
    container_ = &container;
    page_ = container.kind() == ControlKind::TabControl ? page : -1;
    Changed(ControlProperty::Bounds);
    return *this;
}

Control& Control::SetCaption(std::string caption) {
    if (caption != caption_) {
        caption_ = std::move(caption);
        Changed(ControlProperty::Caption);
    }
    return *this;
}

char Control::accessKey() const {
    return AccessKeyOf(caption_);
}

Control& Control::SetBounds(Bounds bounds) {
    if (bounds != bounds_) {
        bounds_ = bounds;
        Changed(ControlProperty::Bounds);
        if (on.resize) {
            on.resize();
        }
    }
    return *this;
}

Point Control::screenOrigin() const {
    Point origin{bounds_.left, bounds_.top};
    for (const Control* c = container_; c != nullptr; c = c->container_) {
        if (c->kind_ == ControlKind::Menu) {
            break;
        }
        origin.x += c->bounds_.left;
        origin.y += c->bounds_.top;
    }
    return origin;
}

Control& Control::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        Changed(ControlProperty::Enabled);
        if (kind_ == ControlKind::Timer) {
            StopTimer();
            StartTimerIfDue();
        }
        form_.ControlStateChanged(*this);
    }
    return *this;
}

Control& Control::SetVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        Changed(ControlProperty::Visible);
        form_.ControlStateChanged(*this);
    }
    return *this;
}

bool Control::shown() const {
    if (!visible_) {
        return false;
    }
    if (container_ == nullptr) {
        return true;
    }
    if (!container_->shown()) {
        return false;
    }
    return container_->kind_ != ControlKind::TabControl || page_ == container_->value_;
}

bool Control::usable() const {
    if (!shown() || !enabled_) {
        return false;
    }
    for (const Control* c = container_; c != nullptr; c = c->container_) {
        if (!c->enabled_) {
            return false;
        }
    }
    return true;
}

Control& Control::SetTag(std::string tag) {
    tag_ = std::move(tag);
    return *this;
}

Control& Control::SetToolTip(std::string toolTip) {
    if (toolTip != toolTip_) {
        toolTip_ = std::move(toolTip);
        Changed(ControlProperty::ToolTip);
    }
    return *this;
}

Control& Control::SetFont(Font font) {
    font_ = std::move(font);
    Changed(ControlProperty::Font);
    return *this;
}

Control& Control::SetColors(std::optional<Color> fore, std::optional<Color> back) {
    foreColor_ = fore;
    backColor_ = back;
    Changed(ControlProperty::Colors);
    return *this;
}

Control& Control::SetPointer(Pointer pointer) {
    pointer_ = pointer;
    Changed(ControlProperty::Pointer);
    return *this;
}

Control& Control::SetTabIndex(int tabIndex) {
    tabIndex_ = tabIndex;
    return *this;
}

Control& Control::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    return *this;
}

Control& Control::SetDefault(bool isDefault) {
    default_ = isDefault;
    return *this;
}

Control& Control::SetCancel(bool isCancel) {
    cancel_ = isCancel;
    return *this;
}

void Control::ValueChanged() {
    Changed(kind_ == ControlKind::Menu ? ControlProperty::Checked : ControlProperty::Value);
    switch (kind_) {
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
        case ControlKind::DropDownList:
            if (on.click) {
                on.click();
            }
            break;
        case ControlKind::TabControl:
            form_.ControlStateChanged(*this);
            if (on.click) {
                on.click();
            }
            break;
        case ControlKind::Slider:
        case ControlKind::ScrollBar:
        case ControlKind::TextBox:
            if (on.change) {
                on.change();
            }
            break;
        case ControlKind::ListView:
            if (value_ >= 0 && on.itemClick) {
                on.itemClick(value_);
            }
            break;
        default:
            break;
    }
}

// Option buttons in one container (one page of a tab control) form a group: one of them is set.
void Control::SelectOption() {
    for (const auto& other : form_.controls()) {
        if (other.get() == this || other->kind_ != ControlKind::OptionButton) {
            continue;
        }
        if (other->container_ != container_ || other->page_ != page_) {
            continue;
        }
        if (other->value_ != 0) {
            other->value_ = 0;
            other->Changed(ControlProperty::Value);
        }
    }
    value_ = 1;
}

Control& Control::SetValue(int value) {
    switch (kind_) {
        case ControlKind::CheckBox:
            value = std::clamp(value, 0, 2);
            break;
        case ControlKind::OptionButton:
            value = value != 0 ? 1 : 0;
            if (value == value_) {
                return *this;
            }
            if (value == 1) {
                SelectOption();
                ValueChanged();
            } else {
                value_ = 0;
                Changed(ControlProperty::Value);
            }
            return *this;
        case ControlKind::Slider:
        case ControlKind::ScrollBar:
            value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
            break;
        case ControlKind::TabControl:
            if (value < 0 || value >= static_cast<int>(items_.size())) {
                return *this;
            }
            break;
        case ControlKind::DropDownList:
            if (value < -1 || value >= static_cast<int>(items_.size())) {
                return *this;
            }
            break;
        case ControlKind::ListView:
            if (value < -1 || value >= static_cast<int>(rows_.size())) {
                return *this;
            }
            break;
        case ControlKind::Menu:
            value = value != 0 ? 1 : 0;
            break;
        default:
            break;
    }
    if (value != value_) {
        value_ = value;
        ValueChanged();
    }
    return *this;
}

Control& Control::SetRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = maximum;
    Changed(ControlProperty::Range);
    SetValue(value_);
    return *this;
}

Control& Control::SetSteps(int smallChange, int largeChange, int tickFrequency) {
    smallChange_ = smallChange;
    largeChange_ = largeChange;
    tickFrequency_ = tickFrequency;
    Changed(ControlProperty::Range);
    return *this;
}

Control& Control::SetOrientation(Orientation orientation) {
    orientation_ = orientation;
    Changed(ControlProperty::Range);
    return *this;
}

std::string Control::text() const {
    if (kind_ == ControlKind::DropDownList) {
        return value_ >= 0 ? items_[static_cast<std::size_t>(value_)] : std::string();
    }
    return text_;
}

Control& Control::SetText(std::string text) {
    if (kind_ == ControlKind::DropDownList) {
        const auto found = std::find(items_.begin(), items_.end(), text);
        if (found != items_.end()) {
            SetValue(static_cast<int>(found - items_.begin()));
        }
        return *this;
    }
    if (text != text_) {
        text_ = std::move(text);
        Changed(ControlProperty::Text);
        if (on.change) {
            on.change();
        }
    }
    return *this;
}

Control& Control::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    Changed(ControlProperty::Text);
    return *this;
}

Control& Control::SetAlignment(Alignment alignment) {
    alignment_ = alignment;
    Changed(ControlProperty::Text);
    return *this;
}

Control& Control::AddItem(std::string item) {
    items_.push_back(std::move(item));
    Changed(ControlProperty::Items);
    return *this;
}

Control& Control::ClearItems() {
    items_.clear();
    if (kind_ == ControlKind::DropDownList) {
        value_ = -1;
    }
    if (kind_ == ControlKind::TabControl) {
        value_ = 0;
    }
    Changed(ControlProperty::Items);
    return *this;
}

Control& Control::AddColumn(ListColumn column) {
    columns_.push_back(std::move(column));
    Changed(ControlProperty::Columns);
    return *this;
}

Control& Control::AddRow(ListRow row) {
    rows_.push_back(std::move(row));
    Changed(ControlProperty::Rows);
    return *this;
}

Control& Control::SetRow(std::size_t row, ListRow value) {
    if (row < rows_.size()) {
        rows_[row] = std::move(value);
        Changed(ControlProperty::Rows);
    }
    return *this;
}

Control& Control::RemoveRow(std::size_t row) {
    if (row >= rows_.size()) {
        return *this;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    const auto removed = static_cast<int>(row);
    if (value_ == removed) {
        value_ = -1;
    } else if (value_ > removed) {
        --value_;
    }
    Changed(ControlProperty::Rows);
    return *this;
}

Control& Control::ClearRows() {
    rows_.clear();
    value_ = -1;
    Changed(ControlProperty::Rows);
    return *this;
}

Control& Control::SetInterval(std::uint32_t ms) {
    interval_ = ms;
    StopTimer();
    StartTimerIfDue();
    return *this;
}

void Control::StartTimerIfDue() {
    if (kind_ != ControlKind::Timer || timerId_ || !form_.loaded()) {
        return;
    }
    if (!enabled_ || interval_ == 0) {
        return;
    }
    // The system raises intervals below 10 ms to 10 ms.
    timerId_ = form_.app().thread().StartTimer(std::max<std::uint32_t>(interval_, 10), [this] {
        if (on.timer) {
            on.timer();
        }
    });
}

void Control::StopTimer() {
    if (!timerId_) {
        return;
    }
    form_.app().thread().StopTimer(*timerId_);
    timerId_.reset();
}

Canvas& Control::canvas() {
    form_.Load();
    return form_.peer()->drawingCanvas(this);
}

void Control::Refresh() {
    if (form_.loaded()) {
        form_.peer()->Refresh(this);
    }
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

bool Control::SetFocus() {
    return form_.Focus(*this);
}

bool Control::focused() const {
    return form_.focused() == this;
}

bool Control::acceptsInput() const {
    return form_.takesInput() && usable();
}

bool Control::UserMouse(bool down, Point at, int button) {
    if (!acceptsInput()) {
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

bool Control::UserClick() {
    if (!acceptsInput()) {
        return false;
    }
    const Point centre{bounds_.width / 2, bounds_.height / 2};
    if (on.mouseDown) {
        on.mouseDown(MouseEvent{mouse_buttons::Left, 0, centre});
    }
    // The pressed control takes the focus before it reports the click.
    if (focusable() && kind_ != ControlKind::Picture) {
        form_.Focus(*this);
    }
    if (!acceptsInput()) {
        return true;
    }
    if (on.mouseUp) {
        on.mouseUp(MouseEvent{mouse_buttons::Left, 0, centre});
    }
    switch (kind_) {
        case ControlKind::CheckBox:
            SetValue(value_ == 1 ? 0 : 1);
            break;
        case ControlKind::OptionButton:
            if (value_ == 0) {
                SetValue(1);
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
            if (on.click) {
                on.click();
            }
            break;
    }
    return true;
}

bool Control::UserDblClick(Point at) {
    if (!acceptsInput()) {
        return false;
    }
    const MouseEvent event{mouse_buttons::Left, 0, at};
    if (on.mouseDown) {
        on.mouseDown(event);
    }
    if (on.mouseUp) {
        on.mouseUp(event);
    }
    if (kind_ != ControlKind::CheckBox && kind_ != ControlKind::OptionButton && on.click) {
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

}  // namespace orv::forms
