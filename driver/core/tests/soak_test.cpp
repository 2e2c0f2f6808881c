// Long runs of the whole driver, at a size the test command can afford: stop and start, power
// down and up and the cable pulled in the middle of a report, over and over with the utility's
// read parked; touch must work at the end, no pool memory may be left once the driver is
// unloaded, and two runs must give the same trace. And every control code of the utility's
// device type, with inputs of 0 to 4096 bytes, answered once with a status of the defined set.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "driver/core/testing/control_statuses.h"
#include "driver/core/tests/driver_world_support.h"

namespace orv::driver::testing {
namespace {

using sim::ControlClient;

enum class Cycle { StopStart, PowerDown, Unplug };

struct SoakResult {
    std::string trace;      // mouse records and the bytes written to the controller
    size_t leftBlocks = 0;  // pool blocks left once the driver was unloaded (the world's own)
    bool touchAtEnd = false;
    // What the kernel keeps after the first cycle and after the last (threads, notification
    // registrations): ended ones are freed, so a long run keeps the same.
    size_t keptAfterFirst = 0;
    size_t keptAtEnd = 0;
};

// A tap as the controller reports it, sent raw: after the stop command of a power-down the
// controller model stops reporting gestures of its own, and nothing in D0 starts it again.
void Tap(DriverWorld& world, uint16_t x) {
    char digits[5];
    std::snprintf(digits, sizeof(digits), "%04X", x);
    for (uint8_t kind : {uint8_t{0xC0}, uint8_t{0xC2}}) {
        Bytes report = {kind};
        report.insert(report.end(), digits, digits + 4);
        report.insert(report.end(), {'0', '8', '0', '0', 0x0D});
        world.controller()->SendRaw(report);
        world.kernel().RunFor(15 * sim::kMillisecond);
    }
    world.kernel().RunFor(100 * sim::kMillisecond);
}

// Boots the driver with the utility's read parked, runs `cycles` cycles with a tap between
// them, then taps once more and tears everything down.
SoakResult Soak(Cycle cycle, int cycles) {
    DriverWorld world(TypicalSettings());
    SoakResult result;
    EXPECT_EQ(world.Boot(), STATUS_SUCCESS);
    sim::Kernel& kernel = world.kernel();
    kernel.RunFor(100 * sim::kMillisecond);
    ControlClient client;
    const ControlClient::Handle reads = client.Open();
    client.ReadFile(reads);
    for (int i = 0; i < cycles; ++i) {
        const auto x = static_cast<uint16_t>(0x0500 + i % 0x0800);
        switch (cycle) {
            case Cycle::StopStart:
                EXPECT_EQ(world.pnp().Stop(), STATUS_SUCCESS) << i;
                EXPECT_EQ(world.pnp().Start(), STATUS_SUCCESS) << i;
                break;
            case Cycle::PowerDown:
                EXPECT_EQ(world.pnp().SetDevicePower(kernel::PowerDeviceD3), STATUS_SUCCESS) << i;
                EXPECT_EQ(world.pnp().SetDevicePower(kernel::PowerDeviceD0), STATUS_SUCCESS) << i;
                break;
            case Cycle::Unplug:
                // Half a report on the line, then the cable goes; the rest never comes.
                world.controller()->SendRaw({0xC0, 0x30, 0x31, 0x32, 0x33});
                kernel.RunFor(3 * sim::kMillisecond);
                world.controller()->Unplug();
                kernel.RunFor(20 * sim::kMillisecond);
                world.controller()->Plug();
                break;
        }
        kernel.RunFor(50 * sim::kMillisecond);
        Tap(world, x);
        (i == 0 ? result.keptAfterFirst : result.keptAtEnd) =
            kernel.LiveThreads() + kernel.LiveNotifications();
    }
    world.mouse().Clear();
    Tap(world, 0x0800);
    bool pressed = false;
    bool released = false;
    for (const sim::MouseRecord& record : world.mouse().records()) {
        pressed = pressed || record.data.ButtonFlags == kernel::MOUSE_LEFT_BUTTON_DOWN;
        released = released || record.data.ButtonFlags == kernel::MOUSE_LEFT_BUTTON_UP;
    }
    result.touchAtEnd = pressed && released;
    client.ExitProcess();
    EXPECT_EQ(world.pnp().Remove(), STATUS_SUCCESS);
    world.pnp().UnloadDriver();
    result.leftBlocks = kernel.LiveAllocations();
    std::ostringstream trace;
    for (const sim::MouseRecord& record : world.mouse().records()) {
        trace << record.time << " " << record.data.ButtonFlags << " " << record.data.LastX << " "
              << record.data.LastY << "\n";
    }
    for (uint8_t byte : world.line().Delivered(sim::SerialLine::End::Device)) {
        trace << static_cast<int>(byte) << " ";
    }
    result.trace = trace.str();
    return result;
}

TEST(Soak, CyclesLeaveTouchWorkingNothingLeftAndTheSameTraceTwice) {
    const struct {
        Cycle cycle;
        int count;
    } cases[] = {{Cycle::StopStart, 100}, {Cycle::PowerDown, 100}, {Cycle::Unplug, 100}};
    // What the world itself keeps (the mouse class's device) once the driver is gone.
    const size_t worldBlocks = Soak(Cycle::StopStart, 0).leftBlocks;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cycle));
        const SoakResult first = Soak(c.cycle, c.count);
        EXPECT_TRUE(first.touchAtEnd);
        EXPECT_EQ(first.leftBlocks, worldBlocks);
        EXPECT_EQ(first.keptAtEnd, first.keptAfterFirst);
        const SoakResult second = Soak(c.cycle, c.count);
        EXPECT_EQ(first.trace, second.trace);
    }
}

// Every code the utility's device type reaches, each with a range of input and output sizes:
// each request returns (a request never completed would hang the client, one completed twice is
// a fault of the simulated kernel) with a status of the defined set.
TEST(Soak, EveryControlCodeIsAnsweredWithADefinedStatus) {
    DriverWorld world(TypicalSettings());
    ASSERT_EQ(world.Boot(), STATUS_SUCCESS);
    world.kernel().RunFor(100 * sim::kMillisecond);
    ControlClient client;
    const ControlClient::Handle requests = client.Open();
    // A read parked first: IOCTL_WAITINT then completes at once (or is refused while the one
    // slot holds the read) instead of waiting for a frame.
    const ControlClient::Handle reads = client.Open();
    client.ReadFile(reads);
    for (uint32_t base : {0x220000u, 0x222000u}) {
        for (uint32_t code = base; code <= base + 0xFC; code += 4) {
            for (uint32_t inputLength : {0u, 1u, 2u, 7u, 8u, 9u, 257u, 4096u}) {
                for (uint32_t outputLength : {0u, 1u, 4096u}) {
                    // Port 1, a 1 ms delay and one step: every request stays short.
                    const Bytes input(inputLength, 0x01);
                    const ControlClient::Result result =
                        client.DeviceIoControl(requests, code, input, outputLength);
                    EXPECT_TRUE(IsDefinedControlStatus(result.status))
                        << std::hex << code << std::dec << " in " << inputLength << " out "
                        << outputLength << ": " << std::hex << result.status;
                    EXPECT_LE(result.bytes, std::max(inputLength, outputLength));
                }
            }
        }
    }
    client.ExitProcess();
}

}  // namespace
}  // namespace orv::driver::testing
