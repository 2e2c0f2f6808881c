#include "utility/forms/application.h"

#include <algorithm>

namespace orv::forms {

Form* Application::find(std::string_view name) const {
    for (Form* form : zOrder_) {
        if (form->name() == name)
            return form;
    }
    return nullptr;
}

void Application::loaded(Form& form) {
    if (std::find(zOrder_.begin(), zOrder_.end(), &form) == zOrder_.end()) {
        zOrder_.push_back(&form);
        raise(form);
    }
}

void Application::closed(Form& form) {
    std::erase(zOrder_, &form);
    std::erase(modalStack_, &form);
    for (Form* other : zOrder_) {
        if (other->owner_ == &form)
            other->owner_ = nullptr;
    }
    if (active_ == &form) {
        active_ = nullptr;
        activateNext(&form);
    }
}

void Application::shown(Form& form) {
    raise(form);
    activate(form);
}

void Application::hidden(Form& form) {
    if (active_ != &form)
        return;
    active_ = nullptr;
    if (form.on.deactivate)
        form.on.deactivate();
    activateNext(&form);
}

// The window that becomes active when the active one goes: its owner, else the highest one that
// takes input.
void Application::activateNext(Form* except) {
    if (!modalStack_.empty() && modalStack_.back() != except && modalStack_.back()->visible()) {
        activate(*modalStack_.back());
        return;
    }
    Form* owner = except != nullptr ? except->owner() : nullptr;
    if (owner != nullptr && owner->takesInput()) {
        activate(*owner);
        return;
    }
    for (Form* form : zOrder_) {
        if (form != except && form->takesInput()) {
            activate(*form);
            return;
        }
    }
}

void Application::activate(Form& form) {
    Form* target = &form;
    if (!target->visible() || target->windowState() == WindowState::Minimized)
        return;
    if (!target->takesInput()) {
        // A window blocked by a modal one hands the activation to it.
        if (modalStack_.empty())
            return;
        target = modalStack_.back();
        if (!target->takesInput())
            return;
    }
    raise(*target);
    if (active_ == target)
        return;
    Form* previous = active_;
    active_ = target;
    if (previous != nullptr && previous->on.deactivate)
        previous->on.deactivate();
    if (target->focused() == nullptr)
        target->focusNext(false);
    if (active_ == target && target->on.activate)
        target->on.activate();
}

void Application::orderChanged(Form& form) {
    raise(form);
}

// Brings a window to the top of its band (top-most windows above the others) with the windows it
// owns just above it.
void Application::raise(Form& form) {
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
        while (at != zOrder_.end() && (*at)->effectivelyTopMost())
            ++at;
    }
    zOrder_.insert(at, group.begin(), group.end());
    for (Form* f : group)
        f->changed(FormProperty::ZOrder);
}

void Application::pushModal(Form& form) {
    modalStack_.push_back(&form);
}

void Application::popModal(Form& form) {
    std::erase(modalStack_, &form);
}

void Application::setScreenPointer(Pointer pointer) {
    screenPointer_ = pointer;
    backend_.screenPointerChanged(pointer);
}

BusyScope::BusyScope(Form& form)
    : form_(form), wasEnabled_(form.enabled()), previous_(form.app().screenPointer()) {
    form_.setEnabled(false);
    form_.app().setScreenPointer(Pointer::Hourglass);
}

BusyScope::~BusyScope() {
    form_.app().setScreenPointer(previous_);
    form_.setEnabled(wasEnabled_);
}

}  // namespace orv::forms
