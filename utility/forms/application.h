// The program's windows together: which are loaded, their order on the screen (top-most windows
// above the others, owned windows above their owner), the active window, the screen-wide pointer,
// the busy state, and the window thread every window runs on.
#pragma once

#include <string_view>
#include <vector>

#include "utility/forms/form.h"
#include "utility/forms/form_peer.h"
#include "utility/forms/window_thread.h"

namespace orv::forms {

class Application {
public:
    Application(WindowThread& thread, Backend& backend) : thread_(thread), backend_(backend) {}
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    WindowThread& thread() const { return thread_; }
    Backend& backend() const { return backend_; }

    // Loaded forms, the top of the screen first.
    const std::vector<Form*>& zOrder() const { return zOrder_; }
    Form* find(std::string_view name) const;
    Form* active() const { return active_; }

    // Makes a shown form the active one and brings it (and the windows it owns) to the front. A
    // window blocked by a modal one passes the activation to the modal window.
    void Activate(Form& form);

    // The screen-wide mouse pointer.
    Pointer screenPointer() const { return screenPointer_; }
    void SetScreenPointer(Pointer pointer);

    // For the forms.
    void Loaded(Form& form);
    void Closed(Form& form);
    void Shown(Form& form);
    void Hidden(Form& form);
    void OrderChanged(Form& form);
    void PushModal(Form& form);
    void PopModal(Form& form);

private:
    void Raise(Form& form);
    void ActivateNext(Form* except);

    WindowThread& thread_;
    Backend& backend_;
    std::vector<Form*> zOrder_;
    std::vector<Form*> modalStack_;
    Form* active_ = nullptr;
    Pointer screenPointer_ = Pointer::Default;
};

// The busy state of a window while it works: disabled, the hourglass everywhere; both restored
// when the scope ends.
class BusyScope {
public:
    explicit BusyScope(Form& form);
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope();

private:
    Form& form_;
    bool wasEnabled_;
    Pointer previous_;
};

}  // namespace orv::forms
