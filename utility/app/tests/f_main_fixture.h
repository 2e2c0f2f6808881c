// The main window on the headless backend, beside a simulated machine whose registry and desktop
// the link reads (the driver is not started): for the window's layout and the behaviours that
// need no running link. The world with the driver and the utility's threads is app_world.h.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/core/testing/driver_world.h"
#include "sim/desktop/desktop.h"
#include "sim/desktop/sim_platform.h"
#include "sim/forms/headless_backend.h"
#include "sim/forms/headless_user.h"
#include "sim/forms/headless_window_thread.h"
#include "utility/app/f_main.h"
#include "utility/windows/application.h"

namespace orv::utility::app::testing {

struct Messages final : sim::DesktopObserver {
    void Message(sim::Time /*at*/, const std::string& title, const std::string& text,
                 int /*answer*/) override {
        shown.push_back(title + ": " + text);
    }
    std::vector<std::string> shown;
};

class HeadlessMain : public ::testing::Test {
protected:
    explicit HeadlessMain(sim::DesktopSettings settings = {})
        : world(driver::testing::TypicalSettings(3)),
          desktop(world.kernel(), world.registry(), std::move(settings), &messages),
          platform(desktop),
          link(platform),
          main(app, link) {}

    forms::Form& form() { return main.form(); }
    forms::Control& control(const char* name, int index = -1) {
        return main.form().control(name, index);
    }

    driver::testing::DriverWorld world;
    Messages messages;
    sim::Desktop desktop;
    sim::SimPlatform platform;
    Utility link;
    sim::forms::HeadlessWindowThread thread;
    sim::forms::HeadlessBackend backend;
    forms::Application app{thread, backend};
    sim::forms::HeadlessUser user{app};
    FMain main;
};

}  // namespace orv::utility::app::testing
