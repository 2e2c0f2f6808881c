// The utility's windows on the headless backend beside the utility on the simulated desktop: a
// stand-in for the main window (its hidden menu and the frames these windows plug into), the
// user's hands, and the world the utility's link talks to. The windows' own clock is the
// headless thread's; the utility's (and the driver's) is the kernel's.
#pragma once

#include <memory>
#include <string>

#include "sim/desktop/tests/link_world.h"
#include "sim/forms/headless_backend.h"
#include "sim/forms/headless_user.h"
#include "sim/forms/headless_window_thread.h"
#include "utility/windows/application.h"

namespace orv::utility::app::testing {

class HeadlessWindows {
public:
    explicit HeadlessWindows(bool boot = true) : world(3, boot) {
        main.load();  // loaded and hidden, as the utility keeps it
    }

    sim::forms::HeadlessWindowThread thread;
    sim::forms::HeadlessBackend backend;
    forms::Application app{thread, backend};
    sim::forms::HeadlessUser user{app};
    sim::testing::LinkWorld world;
    forms::Form main{app, "f_main", "Orvanta Serial Configuration", forms::Bounds{0, 0, 517, 424}};
};

}  // namespace orv::utility::app::testing
