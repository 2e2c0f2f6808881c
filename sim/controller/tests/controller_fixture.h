// A virtual-clock world with a touch controller at the device end of a serial line and a host end
// that records every byte it receives with its arrival time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/controller/touch_controller.h"
#include "sim/serial/recording_end.h"

namespace orv::sim::testing {

using Bytes = std::vector<uint8_t>;

// The line's host end, recording what the other end sends.
class HostEnd final : public RecordingEnd {
public:
    HostEnd(Kernel& kernel, SerialLine& line) : RecordingEnd(kernel, line, SerialLine::End::Host) {}
};

class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() { Rebuild({}); }

    // A fresh controller with these settings on the same line.
    void Rebuild(const TouchControllerSettings& settings) {
        controller_.reset();
        controller_ = std::make_unique<TouchController>(kernel_, line_, settings);
    }

    TouchController& controller() { return *controller_; }

    // Sends bytes from the host now, runs the world for `wait` and returns what the host received
    // meanwhile.
    Bytes Exchange(const Bytes& command, Time wait = 100 * kMillisecond) {
        const size_t before = host_.size();
        host_.Send(command);
        kernel_.RunFor(wait);
        const Bytes all = host_.bytes();
        return Bytes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }

    // What the host received since byte `from`, split into 10-byte touch reports.
    std::vector<Bytes> Reports(size_t from = 0) const {
        const Bytes all = host_.bytes();
        std::vector<Bytes> reports;
        for (size_t at = from; at + 10 <= all.size(); at += 10) {
            reports.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                                 all.begin() + static_cast<std::ptrdiff_t>(at + 10));
        }
        return reports;
    }

    Kernel kernel_;
    SerialLine line_{kernel_};
    HostEnd host_{kernel_, line_};

private:
    std::unique_ptr<TouchController> controller_;
};

}  // namespace orv::sim::testing
