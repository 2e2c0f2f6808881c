#include "utility/forms/application.h"

#include <algorithm>

namespace orv::forms {

Form* Application::find(std::string_view name) const {
    for (Form* form : zOrder_) {
        if (form->name() == name) {
            return form;
        }
    }
    return nullptr;
}

void Application::Loaded(Form& form) {
    if (std::find(zOrder_.begin(), zOrder_.end(), &form) == zOrder_.end()) {
        zOrder_.push_back(&form);
        Raise(form);
    }
}

void Application::Closed(Form& form) {
    std::erase(zOrder_, &form);
    std::erase(modalStack_, &form);
    for (Form* other : zOrder_) {
        if (other->owner_ == &form) {
            other->owner_ = nullptr;
        }
    }
    if (active_ == &form) {
        active_ = nullptr;
        ActivateNext(&form);
    }
}

void Application::Shown(Form& form) {
    Raise(form);
    Activate(form);
}

void Application::Hidden(Form& form) {
    if (active_ != &form) {
        return;
    }
    active_ = nullptr;
    if (form.on.deactivate) {
        form.on.deactivate();
    }
    ActivateNext(&form);
}

// The window that becomes active when the active one goes: its owner, else the highest one that
// takes input.
void Application::ActivateNext(Form* except) {
    if (!modalStack_.empty() && modalStack_.back() != except && modalStack_.back()->visible()) {
        Activate(*modalStack_.back());
        return;
    }
    Form* owner = except != nullptr ? except->owner() : nullptr;
    if (owner != nullptr && owner->takesInput()) {
        Activate(*owner);
        return;
    }
    for (Form* form : zOrder_) {
        if (form != except && form->takesInput()) {
            Activate(*form);
            return;
        }
    }
}

void Application::Activate(Form& form) {
    Form* target = &form;
    if (!target->visible() || target->windowState() == WindowState::Minimized) {
        return;
    }
    if (!target->takesInput()) {
        // A window blocked by a modal one hands the activation to it.
        if (modalStack_.empty()) {
            return;
        }
        target = modalStack_.back();
        if (!target->takesInput()) {
            return;
        }
    }
    Raise(*target);
    if (active_ == target) {
        return;
    }
    Form* previous = active_;
    active_ = target;
    if (previous != nullptr && previous->on.deactivate) {
        previous->on.deactivate();
    }
    if (target->focused() == nullptr) {
        target->FocusNext(false);
    }
    if (active_ == target && target->on.activate) {
        target->on.activate();
    }
}

void Application::OrderChanged(Form& form) {
    Raise(form);
}

// Brings a window to the top of its band (top-most windows above the others) with the windows it
// owns just above it.
void Application::Raise(Form& form) {
    std::vector<Form*> group;
    for (Form* other : zOrder_) {
        for (Form* f = other; f != nullptr; f = f->owner()) {
            if (f == &form) {
                group.push_back(other);
                break;
            }
        }
    }
    std::erase_if(zOrder_,
                  [&](Form* f) { return std::find(group.begin(), group.end(), f) != group.end(); });
    // Owned windows keep their order among themselves and stay above their owner.
    std::stable_partition(group.begin(), group.end(), [&](Form* f) { return f != &form; });
    auto at = zOrder_.begin();
    if (!form.effectivelyTopMost()) {
        while (at != zOrder_.end() && (*at)->effectivelyTopMost()) {
            ++at;
        }
    }
    zOrder_.insert(at, group.begin(), group.end());
    for (Form* f : group) {
        f->Changed(FormProperty::ZOrder);
    }
}

void Application::PushModal(Form& form) {
    modalStack_.push_back(&form);
}

void Application::PopModal(Form& form) {
    std::erase(modalStack_, &form);
}

void Application::SetScreenPointer(Pointer pointer) {
    screenPointer_ = pointer;
    backend_.ScreenPointerChanged(pointer);
}

BusyScope::BusyScope(Form& form)
    : form_(form), wasEnabled_(form.enabled()), previous_(form.app().screenPointer()) {
    form_.SetEnabled(false);
    form_.app().SetScreenPointer(Pointer::Hourglass);
}

BusyScope::~BusyScope() {
    form_.app().SetScreenPointer(previous_);
    form_.SetEnabled(wasEnabled_);
}

}  // namespace orv::forms
