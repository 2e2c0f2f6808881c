// A window of the utility alone: the first tier of the utility's test worlds (the second, the
// whole utility beside the driver, is utility_world.h). Headless forms on their own clock with
// the user's hands, and a link that does not run (no entry procedure, no reader, no timers): the
// test drives the window and reads its controls, the link and the system under the link, which
// is one of two:
//   DesktopSystem  the simulated desktop: its registry (empty, or holding given settings), its
//                  monitors, double-click settings and processes; its message boxes recorded.
//                  No driver: the link's control device does not open.
//   FakePlatform   a stand-in (fake_platform.h) that records what the calibration screen and the
//                  sensor windows ask; its control device opens, so requests queue.
// Pictures stay in ORV_FORMS_PICTURE_DIR when that is set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
#include "utility/link/link.h"
#include "utility/testing/fake_platform.h"

namespace orv::utility::testing {

class DesktopSystem final : public sim::DesktopObserver {
public:
    explicit DesktopSystem(sim::registry::Registry settings = {},
                           sim::DesktopSettings desktopSettings = sim::DesktopSettings())
        : registry(std::move(settings)),
          desktop(kernel, registry, std::move(desktopSettings), this),
          platform(desktop) {}

    // The message boxes shown: "title: text".
    void Message(sim::Time, const std::string& title, const std::string& text, int) override {
        messages.push_back(title + ": " + text);
    }

    void SetDword(const std::string& key, const std::string& name, uint32_t value) {
        registry.CreateKey(key)->SetValue(sim::registry::Value::Dword(name, value));
    }
    // A value, or nothing.
    std::optional<sim::registry::Value> Value(const std::string& key, const std::string& name) {
        const sim::registry::Key* found = registry.FindKey(key);
        const sim::registry::Value* v = found != nullptr ? found->FindValue(name) : nullptr;
        return v != nullptr ? std::optional<sim::registry::Value>(*v) : std::nullopt;
    }
    std::optional<uint32_t> Dword(const std::string& key, const std::string& name) {
        const auto v = Value(key, name);
        return v ? v->AsDword() : std::nullopt;
    }

    sim::Kernel kernel;
    sim::registry::Registry registry;
    sim::Desktop desktop;
    sim::SimPlatform platform;
    std::vector<std::string> messages;
};

inline platform::Platform& PlatformOf(DesktopSystem& system) {
    return system.platform;
}
inline platform::Platform& PlatformOf(FakePlatform& system) {
    return system;
}

template <typename System>
class WindowWorld : public ::testing::Test {
protected:
    template <typename... Args>
    explicit WindowWorld(Args&&... args) : system(std::forward<Args>(args)...) {}

    // The control functions queued so far, in order.
    std::vector<int32_t> queued() const {
        std::vector<int32_t> functions;
        for (const SendData& request : link.queue().SendList()) {
            functions.push_back(request.ioctl);
        }
        return functions;
    }

    // DesktopSystem: the desktop's monitors from then on, and the link's list read again.
    void setMonitors(std::vector<sim::MonitorSpec> monitors) {
        system.desktop.SetMonitors(std::move(monitors));
        link.Load_MonitorList(Normalisation::Primary);
    }
    // FakePlatform: one monitor of this size in the link's list, and the control device open.
    void oneMonitorAndDriver(int width = 1920, int height = 1080) {
        system.monitorWidth = width;
        system.monitorHeight = height;
        link.Load_MonitorList(Normalisation::Primary);
        link.driver().OpenControlDevice("Orvanta003");
    }

    forms::Bitmap picture(forms::Form& form, forms::Control* area = nullptr) {
        return sim::forms::HeadlessPeerOf(form)->picture(area);
    }
    // Keeps a picture as NAME.png in ORV_FORMS_PICTURE_DIR when that is set.
    static void keep(const forms::Bitmap& bitmap, const std::string& name) {
        const char* folder = std::getenv("ORV_FORMS_PICTURE_DIR");
        if (folder == nullptr) {
            return;
        }
        std::string error;
        EXPECT_TRUE(sim::forms::WritePng(
            bitmap, (std::filesystem::path(folder) / (name + ".png")).string(), &error))
            << error;
    }

    System system;
    Link link{PlatformOf(system)};
    sim::forms::HeadlessWindowThread thread;
    sim::forms::HeadlessBackend backend;
    forms::Application app{thread, backend};
    sim::forms::HeadlessUser user{app};
};

}  // namespace orv::utility::testing
