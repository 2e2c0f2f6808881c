// Keys as a dialog handles them: preview by the form, the focused control, then Tab, Ctrl+Tab,
// arrows, Enter, Esc, Space and access keys.
#include <algorithm>
#include <cctype>

#include "utility/forms/access_keys.h"
#include "utility/forms/form.h"

namespace orv::forms {
namespace {

bool IsButtonLike(const Control& control) {
    return control.kind() == ControlKind::Button || control.kind() == ControlKind::CheckBox ||
           control.kind() == ControlKind::OptionButton;
}

std::vector<Control*> Ordered(const std::vector<std::unique_ptr<Control>>& controls) {
    std::vector<Control*> result;
    for (const auto& control : controls) {
        result.push_back(control.get());
    }
    std::stable_sort(result.begin(), result.end(), [](const Control* a, const Control* b) {
        return a->tabIndex() < b->tabIndex();
    });
    return result;
}

}  // namespace

bool Form::UserKey(KeyStroke stroke) {
    if (!takesInput()) {
        return false;
    }
    KeyEvent event{stroke.key, stroke.mods};
    if (keyPreview_ && on.keyDown) {
        on.keyDown(event);
        if (event.key == 0 || !takesInput()) {
            return true;
        }
    }
    if (focused_ != nullptr && focused_->on.keyDown) {
        focused_->on.keyDown(event);
        if (event.key == 0 || !takesInput()) {
            return true;
        }
    }
    return DefaultKey(KeyStroke{event.key, event.shift});
}

bool Form::DefaultKey(KeyStroke stroke) {
    const bool shift = (stroke.mods & modifiers::Shift) != 0;
    const bool ctrl = (stroke.mods & modifiers::Ctrl) != 0;
    const bool alt = (stroke.mods & modifiers::Alt) != 0;
    const auto all = Ordered(controls_);

    if (stroke.key == keys::Tab && !alt) {
        if (!ctrl) {
            return FocusNext(shift);
        }
        // Ctrl+Tab turns the pages of the tab control that holds the focus (or the first one).
        Control* tabs = nullptr;
        for (Control* c = focused_; c != nullptr && tabs == nullptr; c = c->container()) {
            if (c->kind() == ControlKind::TabControl) {
                tabs = c;
            }
        }
        for (Control* c : all) {
            if (tabs == nullptr && c->kind() == ControlKind::TabControl && c->usable()) {
                tabs = c;
            }
        }
        if (tabs == nullptr || tabs->items().empty()) {
            return false;
        }
        const int pages = static_cast<int>(tabs->items().size());
        tabs->SetValue((tabs->value() + (shift ? pages - 1 : 1)) % pages);
        return true;
    }
    // Virtual-key codes of letters and digits are their upper-case characters (F1..F12 lie at
    // 0x70.., where lower-case letters would be).
    const bool letterOrDigit =
        (stroke.key >= 'A' && stroke.key <= 'Z') || (stroke.key >= '0' && stroke.key <= '9');
    if (alt && !ctrl && letterOrDigit) {
        return AccessKey(static_cast<char>(stroke.key));
    }
    if (ctrl || alt) {
        return false;
    }
    switch (stroke.key) {
        case keys::Return: {
            if (focused_ != nullptr && focused_->kind() == ControlKind::Button) {
                return focused_->UserClick();
            }
            for (Control* c : all) {
                if (c->kind() == ControlKind::Button && c->IsDefault() && c->usable()) {
                    return c->UserClick();
                }
            }
            return false;
        }
        case keys::Escape:
            for (Control* c : all) {
                if (c->kind() == ControlKind::Button && c->IsCancel() && c->usable()) {
                    return c->UserClick();
                }
            }
            return false;
        case keys::Space:
            if (focused_ != nullptr && IsButtonLike(*focused_)) {
                return focused_->UserClick();
            }
            return false;
        default:
            return focused_ != nullptr && ArrowKey(*focused_, stroke.key);
    }
}

bool Form::AccessKey(char key) {
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    const auto all = Ordered(controls_);
    // Pages of tab controls answer to the access keys of their captions.
    for (Control* c : all) {
        if (c->kind() != ControlKind::TabControl || !c->usable()) {
            continue;
        }
        for (std::size_t page = 0; page < c->items().size(); ++page) {
            if (AccessKeyOf(c->items()[page]) != key) {
                continue;
            }
            c->SetValue(static_cast<int>(page));
            Focus(*c);
            return true;
        }
    }
    std::vector<Control*> matches;
    for (Control* c : all) {
        if (c->kind() == ControlKind::Menu || c->kind() == ControlKind::TabControl) {
            continue;
        }
        if (c->accessKey() == key && c->usable()) {
            matches.push_back(c);
        }
    }
    if (matches.empty()) {
        return false;
    }
    // Several controls with one key: each press only moves the focus to the next of them.
    Control* target = matches.front();
    if (matches.size() > 1) {
        const auto at = std::find(matches.begin(), matches.end(), focused_);
        if (at != matches.end() && at + 1 != matches.end()) {
            target = *(at + 1);
        }
    }
    if (target->kind() == ControlKind::Label || target->kind() == ControlKind::Frame) {
        // A label or a frame hands its key to the next control in the tab order.
        const auto at = std::find(all.begin(), all.end(), target);
        for (auto it = at + 1; it != all.end(); ++it) {
            if ((*it)->focusable() && (*it)->tabStop()) {
                Focus(**it);
                return true;
            }
        }
        return false;
    }
    if (matches.size() > 1) {
        return Focus(*target);
    }
    if (IsButtonLike(*target)) {
        return target->UserClick();
    }
    return Focus(*target);
}

bool Form::ArrowKey(Control& control, KeyCode key) {
    const bool back = key == keys::Left || key == keys::Up;
    const bool forth = key == keys::Right || key == keys::Down;
    switch (control.kind()) {
        case ControlKind::OptionButton: {
            if (!back && !forth) {
                return false;
            }
            std::vector<Control*> group;
            for (Control* c : Ordered(controls_)) {
                if (c->kind() == ControlKind::OptionButton &&
                    c->container() == control.container() && c->page() == control.page() &&
                    (c->focusable() || c == &control)) {
                    group.push_back(c);
                }
            }
            const auto n = static_cast<std::ptrdiff_t>(group.size());
            const auto at = std::find(group.begin(), group.end(), &control) - group.begin();
            Control* next = group[static_cast<std::size_t>(((at + (back ? -1 : 1)) % n + n) % n)];
            if (next == &control) {
                return false;
            }
            Focus(*next);
            next->SetValue(1);
            return true;
        }
        case ControlKind::Slider:
        case ControlKind::ScrollBar: {
            // Steps go towards the maximum, which may lie below the minimum.
            const int toward = control.maximum() >= control.minimum() ? 1 : -1;
            int value = control.value();
            if (back) {
                value -= control.smallChange() * toward;
            } else if (forth) {
                value += control.smallChange() * toward;
            } else if (key == keys::PageUp) {
                value -= control.largeChange() * toward;
            } else if (key == keys::PageDown) {
                value += control.largeChange() * toward;
            } else if (key == keys::Home) {
                value = control.minimum();
            } else if (key == keys::End) {
                value = control.maximum();
            } else {
                return false;
            }
            control.SetValue(value);
            return true;
        }
        case ControlKind::DropDownList:
        case ControlKind::ListView: {
            const int count =
                static_cast<int>(control.kind() == ControlKind::ListView ? control.rows().size()
                                                                         : control.items().size());
            if (count == 0) {
                return false;
            }
            int value = control.value();
            if (key == keys::Up) {
                value = std::max(0, value - 1);
            } else if (key == keys::Down) {
                value = std::min(count - 1, value + 1);
            } else if (key == keys::Home) {
                value = 0;
            } else if (key == keys::End) {
                value = count - 1;
            } else {
                return false;
            }
            control.SetValue(value);
            return true;
        }
        case ControlKind::TabControl: {
            const int count = static_cast<int>(control.items().size());
            if (key == keys::Left && control.value() > 0) {
                control.SetValue(control.value() - 1);
            } else if (key == keys::Right && control.value() + 1 < count) {
                control.SetValue(control.value() + 1);
            } else {
                return false;
            }
            return true;
        }
        case ControlKind::TextBox:
            return false;
        default:
            return false;
    }
}

}  // namespace orv::forms
