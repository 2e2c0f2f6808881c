// The main window alone (the window-alone tier, utility/testing/window_world.h): f_main on the
// headless backend over the simulated desktop, whose registry holds the driver's typical
// settings; its link does not run (no driver). For the window's layout and the behaviours that
// need no running link; the whole world is main_window_world.h.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/world/driver_world.h"
#include "utility/testing/window_world.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows::testing {

using utility::testing::DesktopSystem;
using utility::testing::WindowWorld;

class HeadlessMain : public WindowWorld<DesktopSystem> {
protected:
    explicit HeadlessMain(sim::DesktopSettings settings = sim::DesktopSettings())
        : WindowWorld(sim::TypicalSettings(3), std::move(settings)), main(app, link) {}

    // The registry's keys and values as the driver and the utility meet them.
    static constexpr const char* kDefault = sim::kDefaultKey;
    static constexpr const char* kMode1 = sim::kMode1Key;
    void SetDword(const char* key, const char* name, uint32_t value) {
        system.SetDword(key, name, value);
    }
    std::optional<uint32_t> Dword(const char* key, const char* name) {
        return system.Dword(key, name);
    }
    void EmptyServiceKey() {
        system.registry.DeleteKey(kDefault);
        system.registry.DeleteKey(kMode1);
    }

    // The program's start: the entry procedure's monitor list, then the window created
    // minimised, loaded and first activated.
    void Start(const std::string& commandLine = "") {
        link.Load_MonitorList(Normalisation::Primary);
        main.Create(commandLine);
    }

    forms::Form& form() { return main.form(); }
    forms::Control& control(const char* name, int index = -1) {
        return main.form().control(name, index);
    }

    FMain main;
};

}  // namespace orv::utility::windows::testing
