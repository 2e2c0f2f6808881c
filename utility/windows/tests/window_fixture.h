// A window of the utility on a headless desktop, without the driver: the simulated desktop's
// monitors, registry and double-click settings through the utility's platform, a utility whose
// link stays closed, and the forms' window thread on its own clock with the user's hands.
// Pictures stay in ORV_FORMS_PICTURE_DIR when it is set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "sim/desktop/desktop.h"
#include "sim/desktop/sim_platform.h"
#include "sim/forms/headless_backend.h"
#include "sim/forms/headless_user.h"
#include "sim/forms/headless_window_thread.h"
#include "sim/forms/png_file.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/registry/registry.h"
#include "utility/forms/application.h"
#include "utility/link/utility.h"

namespace orv::utility::windows::testing {

class WindowTest : public ::testing::Test {
protected:
    // The desktop's monitors from then on, and the utility's list read again from them.
    void setMonitors(std::vector<sim::MonitorSpec> monitors) {
        desktop.SetMonitors(std::move(monitors));
        LoadMonitorList(platform, utility.monitors, Normalisation::Primary);
    }

    // Keeps a picture as NAME.png in ORV_FORMS_PICTURE_DIR when that is set.
    static void keep(const forms::Bitmap& picture, const std::string& name) {
        if (const char* folder = std::getenv("ORV_FORMS_PICTURE_DIR")) {
            std::string error;
            EXPECT_TRUE(
                sim::forms::writePng(picture, std::string(folder) + "/" + name + ".png", &error))
                << error;
        }
    }

    // A value the utility wrote, or nothing.
    std::optional<sim::registry::Value> value(const std::string& key, const std::string& name) {
        const sim::registry::Key* found = registry.FindKey(key);
        if (found == nullptr)
            return std::nullopt;
        const sim::registry::Value* v = found->FindValue(name);
        return v == nullptr ? std::nullopt : std::optional<sim::registry::Value>(*v);
    }

    sim::Kernel kernel;
    sim::registry::Registry registry;
    sim::Desktop desktop{kernel, registry};
    sim::SimPlatform platform{desktop};
    Utility utility{platform};

    sim::forms::HeadlessWindowThread thread;
    sim::forms::HeadlessBackend backend;
    forms::Application app{thread, backend};
    sim::forms::HeadlessUser user{app};
};

}  // namespace orv::utility::windows::testing
