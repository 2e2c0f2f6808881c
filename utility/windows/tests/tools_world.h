// The utility as it ships on the simulated desktop, seen from the tools its main window keeps
// (touch security, the button window, the tray): f_main made at start-up, beside the whole
// driver.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "utility/windows/f_main.h"
#include "utility/windows/tests/app_world.h"
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows::testing {

class ToolsWorld {
public:
    explicit ToolsWorld(bool boot = true)
        : world(
              [this](Utility& link, orv::forms::Application& forms) {
                  auto window = std::make_shared<FMain>(forms, link);
                  main = window.get();
                  link.form.SetWindow(main);
                  link.hooks.createMainWindow = [this](const std::string& line) {
                      main->Create(line);
                  };
                  return std::shared_ptr<void>(window);
              },
              3, boot) {}

    sim::UtilityApp& Start(const std::string& commandLine = "", double runMs = 100) {
        return world.Start(commandLine, runMs);
    }
    Utility& link() { return world.utility(); }
    ToolWindows& tools() { return main->tools(); }
    sim::Desktop& desktop() { return world.desktop(); }
    sim::testing::LinkWorld& records() { return world.link(); }
    void RunUntilMs(double ms) { world.RunUntilMs(ms); }
    double NowMs() {
        return static_cast<double>(world.kernel().Now()) / static_cast<double>(sim::kMillisecond);
    }
    // Runs `work` on the utility's window thread, as an event of it.
    void OnWindowThread(const std::function<void()>& work) {
        world.user().Do([&work](sim::forms::HeadlessUser&) {
            work();
            return std::string();
        });
    }
    std::string Click(const std::string& target) { return world.user().click(target); }

    FMain* main = nullptr;
    AppWorld world;
};

}  // namespace orv::utility::windows::testing
