// The control device's requests through the whole driver: any code of the two ranges the
// utility's device type can reach (0x220000..0x2200FC and 0x222000..0x2220FC), inputs and
// outputs of 0 to 4096 bytes with any content, reads, cancels and the clock moving between them,
// with touches arriving meanwhile. Every request must end (the client returns) with a status of
// the defined set; a rule of the simulated kernel broken, or pool memory left once the device is
// removed and the driver unloaded, is a crash.
//
// Input: a stream of operations, each a byte (low 3 bits: which) and its arguments.
#include <cstdint>

#include "driver/core/testing/control_statuses.h"
#include "fuzz/fuzz_input.h"
#include "sim/world/driver_world.h"

namespace {

using orv::fuzz::FuzzInput;
using orv::sim::ControlClient;

constexpr uint32_t kMaxBuffer = 4096;
constexpr uint32_t kWaitInt = 0x222064;

uint32_t ControlCode(uint8_t choice) {
    const uint32_t base = (choice & 0x40) != 0 ? 0x222000 : 0x220000;
    return base + 4u * (choice & 0x3Fu);
}

// Boots the driver, runs the input's operations, removes the device and unloads the driver;
// returns the pool blocks still allocated then.
size_t RunWorld(FuzzInput& in) {
    orv::sim::DriverWorld world(orv::sim::TypicalSettings());
    world.Boot();
    world.kernel().RunFor(100 * orv::sim::kMillisecond);
    {
        ControlClient client;
        const ControlClient::Handle requests = client.Open();
        const ControlClient::Handle reads = client.Open();
        int operations = 0;
        while (!in.empty() && ++operations <= 64) {
            const uint8_t op = in.Byte();
            switch (op & 7) {
                case 0:
                case 1:
                case 2:
                case 3: {
                    const uint32_t code = ControlCode(in.Byte());
                    const uint32_t inputLength = in.Word() % (kMaxBuffer + 1);
                    const uint32_t outputLength = in.Word() % (kMaxBuffer + 1);
                    // Without a read parked, IOCTL_WAITINT waits for a frame, and the client's
                    // synchronous call with it: reads first take what is queued until one parks.
                    for (int i = 0; code == kWaitInt && !client.ReadPending(reads) && i < 64; ++i) {
                        client.ReadFile(reads);
                    }
                    if (code == kWaitInt && !client.ReadPending(reads)) {
                        break;
                    }
                    std::vector<uint8_t> input = in.Bytes((op >> 3) + 1u);
                    input.resize(inputLength);  // the rest zeros
                    const ControlClient::Result result =
                        client.DeviceIoControl(requests, code, input, outputLength);
                    if (!orv::driver::testing::IsDefinedControlStatus(result.status)) {
                        orv::fuzz::Fail("a control request ended with a status outside the set");
                    }
                    if (result.bytes > outputLength && result.bytes > inputLength) {
                        orv::fuzz::Fail("a control request returned more than its buffer");
                    }
                    break;
                }
                case 4:
                    if (!client.ReadPending(reads)) {
                        client.ReadFile(reads, in.Word() % (kMaxBuffer + 1));
                    }
                    break;
                case 5:
                    client.CancelIo(reads);
                    break;
                case 6: {
                    const auto x = static_cast<uint16_t>(in.Word() % 4096);
                    const auto y = static_cast<uint16_t>(in.Word() % 4096);
                    world.controller()->Tap(x, y, world.kernel().Now(), op >> 3u);
                    break;
                }
                case 7:
                    world.kernel().RunFor((in.Byte() + 1) * orv::sim::kMillisecond);
                    break;
            }
        }
        world.kernel().RunFor(2 * orv::sim::kSecond);
        client.ExitProcess();
        world.kernel().RunFor(100 * orv::sim::kMillisecond);
    }
    if (world.pnp().state() != orv::sim::PnpManager::DeviceState::None) {
        world.pnp().Remove();
    }
    world.pnp().UnloadDriver();
    return world.kernel().LiveAllocations();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What the world itself keeps (the mouse class's device) once the driver is gone.
    static const size_t worldBlocks = [] {
        FuzzInput nothing(nullptr, 0);
        return RunWorld(nothing);
    }();
    FuzzInput in(data, size);
    if (RunWorld(in) != worldBlocks) {
        orv::fuzz::Fail("pool memory left after the device was removed and the driver unloaded");
    }
    return 0;
}
