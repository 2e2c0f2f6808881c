// What the touch path's tests share: a virtual-clock kernel with a rig, byte builders for the
// controller's frames, and readable views of the records that reached the mouse class.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "driver/core/device_context.h"
#include "driver/core/testing/touch_rig.h"
#include "driver/core/touch_frames.h"
#include "driver/core/utility_queue.h"
#include "sim/kernel/sim_kernel.h"

namespace orv::driver::testing {

using Bytes = std::vector<uint8_t>;

inline constexpr sim::Time kMs = sim::kMillisecond;
inline constexpr sim::Time kUs = sim::kMicrosecond;

// A 10-byte touch report: kind, X and Y as four upper-case hexadecimal digits, carriage return.
inline Bytes TouchReport(uint8_t kind, int16_t rawX, int16_t rawY) {
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%04X%04X", static_cast<unsigned>(rawX) & 0xFFFFu,
                  static_cast<unsigned>(rawY) & 0xFFFFu);
    Bytes report(10);
    report[0] = kind;
    for (size_t i = 0; i < 8; ++i) {
        report[1 + i] = static_cast<uint8_t>(digits[i]);
    }
    report[9] = 0x0D;
    return report;
}

inline Bytes Press(int16_t x, int16_t y) {
    return TouchReport(kTouchPress, x, y);
}
inline Bytes Move(int16_t x, int16_t y) {
    return TouchReport(kTouchMove, x, y);
}
inline Bytes Release(int16_t x, int16_t y) {
    return TouchReport(kTouchRelease, x, y);
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    size_t total = 0;
    for (const Bytes& part : parts) {
        total += part.size();
    }
    Bytes all(total);
    size_t at = 0;
    for (const Bytes& part : parts) {
        for (uint8_t byte : part) {
            all[at++] = byte;
        }
    }
    return all;
}

// One record as the tests compare it.
struct Record {
    sim::Time time;
    uint16_t buttons;
    int16_t wheel;
    int32_t x;
    int32_t y;
    bool operator==(const Record&) const = default;
};

inline void PrintTo(const Record& r, std::ostream* out) {
    *out << "{t=" << r.time << " buttons=0x" << std::hex << r.buttons << std::dec
         << " wheel=" << r.wheel << " x=" << r.x << " y=" << r.y << "}";
}

// A kernel on the virtual clock whose rule violations fail the test, and a rig on it.
class TouchTest : public ::testing::Test {
protected:
    TouchTest() {
        kernel.SetFaultHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }

    DeviceContext* context() { return rig.context(); }
    DriverSettings& settings() { return rig.settings(); }

    // Runs the parser over one chunk on a simulated thread, as the reader thread does.
    void Parse(const Bytes& bytes) {
        kernel.RunOnThread("reader", [&] {
            ParseInput(context(), bytes.data(), static_cast<uint32_t>(bytes.size()));
        });
    }

    // Runs driver code on a simulated thread at passive level.
    template <typename Fn>
    void OnThread(Fn fn) {
        kernel.RunOnThread("test", fn);
    }

    // Sets the command the parser takes replies to answer.
    void SetLastCommand(std::initializer_list<uint8_t> command) {
        size_t i = 0;
        for (uint8_t byte : command) {
            context()->LastCommand[i++].Store(byte);
        }
    }

    std::vector<Record> Records() {
        std::vector<Record> out;
        for (const sim::MouseRecord& r : rig.mouse().records()) {
            EXPECT_EQ(r.data.Flags, kernel::MOUSE_MOVE_ABSOLUTE);
            out.push_back({r.time, r.data.ButtonFlags, static_cast<int16_t>(r.data.ButtonData),
                           r.data.LastX, r.data.LastY});
        }
        return out;
    }

    std::vector<uint16_t> ButtonSequence() {
        std::vector<uint16_t> out;
        for (const Record& r : Records()) {
            out.push_back(r.buttons);
        }
        return out;
    }

    // Takes every frame stored for the utility (rig not started), oldest first.
    std::vector<Bytes> TakeStoredUtilityFrames() {
        std::vector<Bytes> frames;
        OnThread([&] {
            Bytes buffer(2 * kFrameBufferSize);
            uint32_t length = 0;
            while (TakeUtilityFrame(context(), buffer.data(), static_cast<uint32_t>(buffer.size()),
                                    &length)) {
                frames.emplace_back(buffer.begin(), buffer.begin() + length);
            }
        });
        return frames;
    }

    sim::Kernel kernel{sim::Clock::Virtual};
    TouchRig rig{kernel};
};

// A calibrated window of raw 0..4095 on both axes with an output range of 65536, so that raw r
// inside the window maps to exactly 16 × r and the touch takes the smoothing path.
inline void Calibrate(DriverSettings& s) {
    s.CalibX0.Store(0);
    s.CalibX1.Store(4095);
    s.CalibY0.Store(0);
    s.CalibY1.Store(4095);
    s.OffsetX.Store(0);
    s.OffsetY.Store(0);
    s.ScrMaxResX.Store(65536);
    s.ScrMaxResY.Store(65536);
}

// A tap-and-drag inside the calibrated window: raw (100,100) → (300,100), mapped × 16.
inline Bytes Stroke() {
    return Join({Press(100, 100), Move(200, 100), Move(300, 100), Release(300, 100)});
}

inline constexpr uint16_t kLeftDown = kernel::MOUSE_LEFT_BUTTON_DOWN;
inline constexpr uint16_t kLeftUp = kernel::MOUSE_LEFT_BUTTON_UP;
inline constexpr uint16_t kRightDown = kernel::MOUSE_RIGHT_BUTTON_DOWN;
inline constexpr uint16_t kRightUp = kernel::MOUSE_RIGHT_BUTTON_UP;
inline constexpr uint16_t kWheel = kernel::MOUSE_WHEEL;

}  // namespace orv::driver::testing
