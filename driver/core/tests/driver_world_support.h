// A fixture with the whole driver booted in the simulated world, and helpers to read what
// crossed the serial line and what the mouse class received.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sim/client/control_client.h"
#include "sim/client/win32_errors.h"
#include "sim/world/driver_world.h"

namespace orv::driver::testing {

using sim::DriverWorld;
using sim::DriverWorldOptions;
using sim::kDefaultKey;
using sim::kMode1Key;
using sim::SettingAsTheDriverReadsIt;
using sim::TypicalSettings;

using Bytes = std::vector<uint8_t>;

class DriverWorldTest : public ::testing::Test {
protected:
    void Boot(sim::registry::Registry registry = TypicalSettings(),
              DriverWorldOptions options = {}) {
        world = std::make_unique<DriverWorld>(std::move(registry), options);
        ASSERT_EQ(world->Boot(), STATUS_SUCCESS);
    }

    // Bytes the driver wrote to the controller, in order.
    Bytes SerialOut() const {
        const std::deque<uint8_t> sent = world->line().Delivered(sim::SerialLine::End::Device);
        return Bytes(sent.begin(), sent.end());
    }

    std::vector<uint16_t> MouseButtons() const {
        std::vector<uint16_t> buttons;
        for (const sim::MouseRecord& record : world->mouse().records()) {
            buttons.push_back(record.data.ButtonFlags);
        }
        return buttons;
    }

    sim::Time Ms(int64_t ms) const { return ms * sim::kMillisecond; }
    void RunFor(int64_t ms) { world->kernel().RunFor(Ms(ms)); }

    std::unique_ptr<DriverWorld> world;
};

}  // namespace orv::driver::testing
