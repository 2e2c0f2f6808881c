// The main window on the headless backend, beside a simulated machine whose registry and desktop
// the link reads (the driver is not started): for the window's layout and the behaviours that
// need no running link. The world with the driver and the utility's threads is app_world.h.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/desktop/desktop.h"
#include "sim/desktop/sim_platform.h"
#include "sim/forms/headless_backend.h"
#include "sim/forms/headless_user.h"
#include "sim/forms/headless_window_thread.h"
#include "sim/world/driver_world.h"
#include "utility/forms/application.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows::testing {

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
        : world(sim::TypicalSettings(3)),
          desktop(world.kernel(), world.registry(), std::move(settings), &messages),
          platform(desktop),
          link(platform),
          main(app, link) {}

    // The registry's keys and values as the driver and the utility meet them.
    static constexpr const char* kDefault = sim::kDefaultKey;
    static constexpr const char* kMode1 = sim::kMode1Key;
    void SetDword(const char* key, const char* name, uint32_t value) {
        world.registry().CreateKey(key)->SetValue(sim::registry::Value::Dword(name, value));
    }
    std::optional<uint32_t> Dword(const char* key, const char* name) {
        const sim::registry::Key* k = world.registry().FindKey(key);
        const sim::registry::Value* v = k != nullptr ? k->FindValue(name) : nullptr;
        return v != nullptr ? v->AsDword() : std::nullopt;
    }
    void EmptyServiceKey() {
        world.registry().DeleteKey(kDefault);
        world.registry().DeleteKey(kMode1);
    }

    // The program's start: the entry procedure's monitor list, then the window created
    // minimised, loaded and first activated.
    void Start(const std::string& commandLine = "") {
        LoadMonitorList(platform, link.monitors, Normalisation::Primary);
        main.Create(commandLine);
    }

    forms::Form& form() { return main.form(); }
    forms::Control& control(const char* name, int index = -1) {
        return main.form().control(name, index);
    }

    sim::DriverWorld world;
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

}  // namespace orv::utility::windows::testing
