// The main window as the link runs it when the program has made none (the link on its own, as
// its tests run it): the link's part of the main window's load and first activation, the keys
// F5 and F7 and the close; and what a main window would show, kept for whoever looks.
#pragma once

#include <string>

#include "utility/link/link_observer.h"

namespace orv::utility {

class Link;

class BareMainWindow final : public LinkObserver {
public:
    explicit BareMainWindow(Link& link) : link_(link) {}

    void CreateMainWindow(const std::string& commandLine) override;
    void KeyDown(int key) override;
    void CloseRequested() override;

    void AutoLaunchEnabled(bool enabled) override;
    void ShowButtonEnabled(bool enabled) override { showButtonEnabled_ = enabled; }
    void SearchStateChanged(bool searchEnabled, bool busy) override;
    void RestoreRequested() override { minimised_ = false; }

    bool visible() const { return visible_; }
    bool minimised() const { return minimised_; }
    // "&Auto Launch after Booting".
    bool autoLaunch() const { return autoLaunch_; }
    bool autoLaunchEnabled() const { return autoLaunchEnabled_; }
    bool showButtonEnabled() const { return showButtonEnabled_; }
    bool searchEnabled() const { return searchEnabled_; }
    bool busy() const { return busy_; }
    // The COM list's text: the stored port's entry.
    const std::string& comText() const { return comText_; }
    // "&Apply".
    bool applyEnabled() const { return applyEnabled_; }
    void MarkChanged() { applyEnabled_ = true; }

private:
    void Load();
    void Activate(const std::string& commandLine);
    void Show();

    Link& link_;
    bool visible_ = false;
    bool minimised_ = true;
    bool autoLaunch_ = false;
    bool autoLaunchEnabled_ = true;
    bool showButtonEnabled_ = true;
    bool searchEnabled_ = true;
    bool busy_ = false;
    std::string comText_;
    bool applyEnabled_ = false;
};

}  // namespace orv::utility
