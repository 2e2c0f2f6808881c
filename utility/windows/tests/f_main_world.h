// The main window in the whole simulated world: the driver, the desktop, and the utility with its
// link and windows on its window thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "orv/control_codes.h"
#include "utility/windows/f_main.h"
#include "utility/windows/tests/app_world.h"

namespace orv::utility::windows::testing {

class MainWorld : public ::testing::Test {
protected:
    MainWorld()
        : w([this](Utility& link, forms::Application& app) {
              main = std::make_shared<FMain>(app, link);
              return std::shared_ptr<void>(main);
          }) {}

    // Starts the utility and runs until the controller is linked and has sent its sensor counts.
    void StartLinked(const std::string& commandLine = "") {
        w.Start(commandLine, 3000);
        ASSERT_GT(w.link().linkedAt, 0);
    }
    // The requests of the utility from `from` on, their names (the touch security's aside).
    std::vector<std::string> RequestsSince(sim::Time from) {
        std::vector<std::string> names;
        for (const auto& r : w.link().requests) {
            // The security inspection's touch requests run on their own 5 s timer.
            if (r.at < from || r.code == IOCTL_TOUCH_ENABLE || r.code == IOCTL_TOUCH_DISABLE)
                continue;
            std::string name = "0x" + std::to_string(r.code);
            for (const ControlCodeName& known : kControlCodeNames) {
                if (known.code == r.code)
                    name = known.name;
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
    std::string Click(const std::string& target) { return w.user().click(target); }
    std::string Set(const std::string& target, const std::string& value) {
        return w.user().set(target, value);
    }

    AppWorld w;
    // Released before the world, whose utility it refers to.
    std::shared_ptr<FMain> main;
};

}  // namespace orv::utility::windows::testing
