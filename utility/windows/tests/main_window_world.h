// The utility as it ships, with its main window f_main made at start-up as the program makes it,
// beside the whole driver: the whole-utility tier (utility/testing/utility_world.h) with the
// program's windows, and f_main and its tools at hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orv/control_codes.h"
#include "utility/testing/utility_world.h"
#include "utility/windows/f_main.h"
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows::testing {

class MainWindowWorld : public sim::testing::UtilityWorld {
public:
    using UtilityWorld::UtilityWorld;

    // Starts the utility with its windows (host context) and runs the world until `runMs`.
    sim::UtilityApp& Start(const std::string& commandLine = "", double runMs = 0) {
        return UtilityWorld::Start(
            commandLine,
            [this](Link& link, forms::Application& forms) {
                auto window = std::make_shared<FMain>(forms, link);
                main = window.get();
                return std::shared_ptr<void>(window);
            },
            runMs);
    }
    // Starts and runs until the controller is linked and has sent its sensor counts.
    void StartLinked(const std::string& commandLine = "") {
        Start(commandLine, 3000);
        ASSERT_GT(linkedAt, 0);
    }

    ToolWindows& tools() { return main->tools(); }
    // The user brings the window up from the tray.
    void ShowMainWindow() {
        OnWindowThread([this] { main->ShowMainWindow(); });
    }
    // Runs `work` on the utility's window thread, as an event of it.
    void OnWindowThread(const std::function<void()>& work) {
        user().Do([&work](sim::forms::HeadlessUser&) {
            work();
            return std::string();
        });
    }
    std::string Click(const std::string& target) { return user().Click(target); }
    std::string Set(const std::string& target, const std::string& value) {
        return user().Set(target, value);
    }

    // The requests of the utility from `from` on, their names (the touch security's aside).
    std::vector<std::string> RequestsSince(sim::Time from) const {
        std::vector<std::string> names;
        for (const auto& r : requests) {
            // The security inspection's touch requests run on their own 5 s timer.
            if (r.at < from || r.code == IOCTL_TOUCH_ENABLE || r.code == IOCTL_TOUCH_DISABLE) {
                continue;
            }
            std::string name = "0x" + std::to_string(r.code);
            for (const ControlCodeName& known : kControlCodeNames) {
                if (known.code == r.code) {
                    name = known.name;
                }
            }
            if (r.code == IOCTL_WRITE_TO_COMPORT && !r.input.empty()) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", r.input[0]);
                name += hex;
            }
            names.push_back(name);
        }
        return names;
    }

    // The main window, once the utility has started (owned by the utility's program).
    FMain* main = nullptr;
};

// A test of the main window in the whole world.
class MainWorld : public ::testing::Test {
protected:
    void StartLinked(const std::string& commandLine = "") { w.StartLinked(commandLine); }
    std::vector<std::string> RequestsSince(sim::Time from) const { return w.RequestsSince(from); }
    std::string Click(const std::string& target) { return w.Click(target); }
    std::string Set(const std::string& target, const std::string& value) {
        return w.Set(target, value);
    }

    MainWindowWorld w;
    FMain*& main = w.main;
};

}  // namespace orv::utility::windows::testing
