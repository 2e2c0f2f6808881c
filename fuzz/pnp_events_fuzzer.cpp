// The driver under Plug and Play, power and COM-port events at any moment, interleaved with
// touch traffic and the utility's requests (see event_world.h for what must hold). A rule of the
// simulated kernel broken, a button left down once every touch lifted, touch not back once the
// cable, the port, the device and its power are given back, or a pool block, a thread or a
// registration left once the driver is unloaded, is a crash.
//
// Input: one byte of options (bit 0: the long press on), then operations of three bytes each:
// what (low 4 bits; the high 4 bits are a parameter), how long the clock runs before it, and an
// argument.
#include <cstdint>

#include "fuzz/event_world.h"
#include "fuzz/fuzz_input.h"

namespace {

using orv::fuzz::EventWorld;
using orv::fuzz::FuzzInput;
using orv::sim::kMillisecond;

constexpr int kMaxOperations = 48;

// Fine steps first (a quarter of a millisecond: events land inside a probe, an exchange, one
// byte's time on the line), then coarse ones up to about 10 s (past the reader's 5 s pause).
orv::sim::Time Delay(uint8_t choice) {
    if (choice < 160) {
        return choice * kMillisecond / 4;
    }
    return (choice - 159) * 100 * kMillisecond;
}

void Operate(EventWorld& world, uint8_t what, uint8_t argument, FuzzInput& in) {
    const auto parameter = static_cast<uint8_t>(what >> 4);
    switch (what & 0x0F) {
        case 0:
            world.Tap(argument, parameter * 150u);  // up to 2.25 s: long presses too
            break;
        case 1:
            world.Drag(argument, parameter);
            break;
        case 2:
            world.CutReport(argument);
            break;
        case 3:
            world.Noise(in.Bytes(argument % 8 + 1u));
            break;
        case 4:
            world.ToggleCable();
            break;
        case 5:
            world.PowerCycleController();
            break;
        case 6:
            world.ToggleComPort((argument & 1) != 0);
            break;
        case 7:
            world.ToggleStart();
            break;
        case 8:
            world.CallOff((argument & 1) != 0);
            break;
        case 9:
            world.ToggleDevice((argument & 1) != 0);
            break;
        case 10:
            world.ToggleDevicePower();
            break;
        case 11:
            world.ToggleSleep((argument & 1) != 0, (argument >> 1) * 50u);
            break;
        case 12:
            world.Reload();
            break;
        case 13:
            world.ToggleRead();
            break;
        case 14:
            world.PortRequest(argument);
            break;
        case 15:
            world.RestartUtility();
            break;
    }
}

EventWorld::Leftovers Run(FuzzInput& in) {
    EventWorld world((in.Byte() & 1) != 0);
    for (int i = 0; i < kMaxOperations && !in.empty(); ++i) {
        const uint8_t what = in.Byte();
        world.RunFor(Delay(in.Byte()));
        Operate(world, what, in.Byte(), in);
    }
    return world.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What the world itself keeps (the mouse class's device, the kernel's own thread) once the
    // driver is gone.
    static const EventWorld::Leftovers kWorld = [] {
        FuzzInput nothing(nullptr, 0);
        return Run(nothing);
    }();
    FuzzInput in(data, size);
    const EventWorld::Leftovers left = Run(in);
    if (left.poolBlocks != kWorld.poolBlocks) {
        orv::fuzz::Fail("pool memory left after the device was removed and the driver unloaded");
    }
    if (left.threads != kWorld.threads) {
        orv::fuzz::Fail("a thread left after the device was removed and the driver unloaded");
    }
    if (left.registrations != kWorld.registrations) {
        orv::fuzz::Fail("a Plug and Play registration left after the driver was unloaded");
    }
    return 0;
}
