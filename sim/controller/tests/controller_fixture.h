// A virtual-clock world with a touch controller at the device end of a serial line and a host end
// that records every byte it receives with its arrival time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/controller/touch_controller.h"

namespace orv::sim::testing {

using Bytes = std::vector<uint8_t>;

class HostEnd final : public SerialPeer {
public:
    HostEnd(Kernel& kernel, SerialLine& line) : kernel_(kernel), line_(line) {
        line_.Attach(SerialLine::End::Host, this);
    }
    ~HostEnd() { line_.Attach(SerialLine::End::Host, nullptr); }

    void OnByteReceived(uint8_t byte) override {
        std::lock_guard<std::mutex> held(lock_);
        bytes_.push_back(byte);
        times_.push_back(kernel_.Now());
    }

    void Send(const Bytes& bytes) {
        for (uint8_t byte : bytes) {
            line_.Send(SerialLine::End::Host, byte);
        }
    }

    Bytes bytes() const {
        std::lock_guard<std::mutex> held(lock_);
        return bytes_;
    }
    std::vector<Time> times() const {
        std::lock_guard<std::mutex> held(lock_);
        return times_;
    }
    size_t size() const {
        std::lock_guard<std::mutex> held(lock_);
        return bytes_.size();
    }

private:
    Kernel& kernel_;
    SerialLine& line_;
    mutable std::mutex lock_;
    Bytes bytes_;
    std::vector<Time> times_;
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
