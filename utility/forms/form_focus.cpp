// Keyboard focus and the tab order.
#include <algorithm>

#include "utility/forms/form.h"

namespace orv::forms {
namespace {

bool SameGroup(const Control& a, const Control& b) {
    return a.kind() == ControlKind::OptionButton && b.kind() == ControlKind::OptionButton &&
           a.container() == b.container() && a.page() == b.page();
}

// Tab reaches an option group once: at its selected option, or its first one when none is.
bool GroupStop(const Control& option, const std::vector<Control*>& ordered) {
    bool anySelected = false;
    for (const Control* other : ordered) {
        if (SameGroup(option, *other) && other->focusable() && other->value() != 0) {
            anySelected = true;
        }
    }
    if (anySelected) {
        return option.value() != 0;
    }
    for (const Control* other : ordered) {
        if (SameGroup(option, *other) && other->focusable()) {
            return other == &option;
        }
    }
    return false;
}

std::vector<Control*> ByTabIndex(const std::vector<std::unique_ptr<Control>>& controls) {
    std::vector<Control*> ordered;
    for (const auto& control : controls) {
        ordered.push_back(control.get());
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Control* a, const Control* b) {
        return a->tabIndex() < b->tabIndex();
    });
    return ordered;
}

}  // namespace

std::vector<Control*> Form::tabOrder() const {
    const auto ordered = ByTabIndex(controls_);
    std::vector<Control*> stops;
    for (Control* control : ordered) {
        if (!control->focusable() || !control->tabStop()) {
            continue;
        }
        if (control->kind() == ControlKind::OptionButton && !GroupStop(*control, ordered)) {
            continue;
        }
        stops.push_back(control);
    }
    return stops;
}

void Form::SetFocusTo(Control* control) {
    if (control == focused_) {
        return;
    }
    Control* previous = focused_;
    focused_ = control;
    if (previous != nullptr && previous->on.lostFocus) {
        previous->on.lostFocus();
    }
    if (peer_) {
        peer_->FocusChanged(focused_);
    }
    // A handler may have moved the focus on already.
    if (control != nullptr && focused_ == control && control->on.gotFocus) {
        control->on.gotFocus();
    }
}

bool Form::Focus(Control& control) {
    if (&control.form() != this || !control.focusable()) {
        return false;
    }
    SetFocusTo(&control);
    return true;
}

bool Form::FocusNext(bool backwards) {
    const auto stops = tabOrder();
    if (stops.empty()) {
        return false;
    }
    const auto ordered = ByTabIndex(controls_);
    // From the focused control's place in the whole order, so a control that cannot stop here
    // (or has none) still leads on to its neighbour.
    const auto at = std::find(ordered.begin(), ordered.end(), focused_);
    const auto n = static_cast<std::ptrdiff_t>(ordered.size());
    std::ptrdiff_t start = at == ordered.end() ? (backwards ? 0 : n - 1) : at - ordered.begin();
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        const std::ptrdiff_t i = ((start + (backwards ? -step : step)) % n + n) % n;
        Control* candidate = ordered[static_cast<std::size_t>(i)];
        if (std::find(stops.begin(), stops.end(), candidate) != stops.end()) {
            SetFocusTo(candidate);
            return true;
        }
    }
    return false;
}

void Form::MoveFocusOffHidden() {
    if (focused_ == nullptr || focused_->focusable()) {
        return;
    }
    // A control on a page that went away leaves the focus to its tab control.
    for (Control* c = focused_->container(); c != nullptr; c = c->container()) {
        if (c->kind() == ControlKind::TabControl && c->focusable()) {
            SetFocusTo(c);
            return;
        }
    }
    if (!FocusNext(false)) {
        SetFocusTo(nullptr);
    }
}

}  // namespace orv::forms
