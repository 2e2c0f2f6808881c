/*
 * Starts the utility in the linked world, notes its window changes as text and lends the test a
 * user to act on them.
 */
#include "utility/windows/tests/app_world.h"

namespace orv::utility::windows::testing {

namespace {

const char* ChangeName(sim::forms::WindowChange change) {
    switch (change) {
        case sim::forms::WindowChange::Shown:
            return "shown";
        case sim::forms::WindowChange::Hidden:
            return "hidden";
        case sim::forms::WindowChange::Closed:
            return "closed";
    }
    return "?";
}

}  // namespace

AppWorld::AppWorld(sim::UtilityApp::WindowsFactory windows, uint32_t port, bool boot)
    : windows_(std::move(windows)), link_(port, boot) {}

sim::UtilityApp& AppWorld::Start(const std::string& commandLine, double runMs) {
    app_ = &link_.Start(commandLine, windows_);
    // Set before the world runs, so that windows shown during the run are recorded. The watcher
    // holds this, so the AppWorld must stay where it is.
    app_->backend().setWindowWatcher([this](orv::forms::Form& form, sim::forms::WindowChange c) {
        windowEvents.push_back(form.name() + " " + ChangeName(c));
    });
    user_ = std::make_unique<sim::DesktopUser>(*app_);
    // With 0 the clock is left to the caller.
    if (runMs > 0) {
        RunUntilMs(runMs);
    }
    return *app_;
}

void AppWorld::RunForMs(double ms) {
    kernel().RunFor(static_cast<sim::Time>(ms * static_cast<double>(sim::kMillisecond)));
}

}  // namespace orv::utility::windows::testing
