// The utility with its windows on the simulated desktop, beside the whole driver (virtual clock):
// a test starts the utility, acts on its windows as the user does and reads what the windows show
// and what the utility did (LinkWorld's records). The user's acts run on the utility's window
// thread, between the link's messages and timers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/desktop/desktop_user.h"
#include "utility/forms/form.h"
#include "utility/testing/link_world.h"
#include "utility/windows/app_windows.h"

namespace orv::utility::windows::testing {

using sim::testing::LinkWorld;

class AppWorld {
public:
    // `windows` makes the program's windows at start-up; `port` and `boot` as LinkWorld's.
    explicit AppWorld(sim::UtilityApp::WindowsFactory windows, uint32_t port = 3, bool boot = true);

    LinkWorld& link() { return link_; }
    sim::Kernel& kernel() { return link_.kernel(); }
    sim::Desktop& desktop() { return link_.desktop(); }

    // Starts the utility (host context) and runs the world until `runMs` (its windows are made
    // and its main window loaded on the way).
    sim::UtilityApp& Start(const std::string& commandLine = "", double runMs = 0);
    sim::UtilityApp& app() { return *app_; }
    Utility& utility() { return app_->utility(); }
    sim::DesktopUser& user() { return *user_; }
    // A loaded window by name (null when there is none); read it only between runs.
    orv::forms::Form* form(const std::string& name) { return app_->forms().find(name); }

    void RunUntilMs(double ms) { link_.RunUntilMs(ms); }
    void RunForMs(double ms);

    // "<form> shown|hidden|closed", in order.
    std::vector<std::string> windowEvents;

private:
    sim::UtilityApp::WindowsFactory windows_;
    LinkWorld link_;
    sim::UtilityApp* app_ = nullptr;
    std::unique_ptr<sim::DesktopUser> user_;
};

}  // namespace orv::utility::windows::testing
