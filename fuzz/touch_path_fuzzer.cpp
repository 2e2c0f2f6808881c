// The byte stream through the whole touch path: the frame parser, the mapping, the long press,
// the smoothing and output threads and the mouse class, under arbitrary settings and modes, with
// the stream cut into arbitrary chunks and the clock moved between them so that the timers
// (long press, the mode-6 release) fire. A rule of the simulated kernel broken, or memory left
// at teardown, is a crash.
//
// Input: 30 bytes of settings and state, then chunks: a header byte (low 5 bits: length - 1;
// high 3 bits: how long the clock then runs) and the chunk's bytes.
#include <cstdint>

#include "driver/core/testing/touch_rig.h"
#include "fuzz/fuzz_input.h"

namespace {

using orv::driver::DriverSettings;
using orv::fuzz::FuzzInput;

// How long the clock runs after a chunk; -1: as long as the next word says (below 2 s).
constexpr int64_t kGapsMs[] = {0, 1, 5, 20, 50, 100, 600, -1};
// Long presses are kept below this, so that the final run lets every timer fire.
constexpr int32_t kLongPressLimitMs = 600;

void ApplySettings(FuzzInput& in, orv::driver::DeviceContext* context) {
    DriverSettings& s = context->Settings;
    s.TouchMode.Store(in.Byte() % 8);
    const uint8_t flags = in.Byte();
    s.LogonSecurity.Store(flags & 1);
    orv::driver::g_Driver.TouchEnabled.Store((flags >> 1) & 1);
    context->CalibrationMode.Store((flags >> 2) & 1);
    context->ButtonMode.Store(((flags >> 3) & 1) + 1);
    s.LongP_RClick.Store((flags >> 4) & 1);
    s.Scroll.Store((flags >> 5) & 1);
    s.LongP_Time.Store(in.Word() % kLongPressLimitMs);
    s.LongP_Area.Store(in.Byte());
    s.Rotation.Store(in.Byte());
    s.CalibX0.Store(in.SignedWord());
    s.CalibX1.Store(in.SignedWord());
    s.CalibY0.Store(in.SignedWord());
    s.CalibY1.Store(in.SignedWord());
    s.OffsetX.Store(in.SignedWord());
    s.OffsetY.Store(in.SignedWord());
    s.ScrMaxResX.Store(in.Word());
    s.ScrMaxResY.Store(in.Word());
    s.uOffsetX.Store(in.SignedWord());
    s.uOffsetY.Store(in.SignedWord());
    for (int i = 0; i < 4; ++i) {
        context->LastCommand[i].Store(in.Byte());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    orv::sim::Kernel kernel;
    {
        orv::driver::testing::TouchRig rig(kernel);
        ApplySettings(in, rig.context());
        rig.Start();
        while (!in.empty()) {
            const uint8_t header = in.Byte();
            const std::vector<uint8_t> chunk = in.Bytes((header & 0x1F) + 1u);
            rig.Feed(chunk);
            int64_t gapMs = kGapsMs[header >> 5];
            if (gapMs < 0) {
                gapMs = in.Word() % 2000;
            }
            kernel.RunFor(gapMs * orv::sim::kMillisecond + 1);
        }
        // Long enough for the longest long press and for the queues to drain.
        kernel.RunFor((kLongPressLimitMs + 200) * orv::sim::kMillisecond);
        rig.Stop();
    }
    if (kernel.LiveAllocations() != 0) {
        orv::fuzz::Fail("pool memory left after the touch path was torn down");
    }
    return 0;
}
