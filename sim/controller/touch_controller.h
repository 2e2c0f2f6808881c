// The touch controller at the device end of the serial line: it answers the host's commands byte
// for byte, sends touch reports for scripted gestures, and can be made to misbehave.
//
// Power-up state: touch reporting on (a controller reports touches without being started; the
// stop command pauses it until the next start), all touch kinds selected (as after 0xD7), sensor
// check mode off.
//
// Commands (each 0x11, a code and the code's arguments) and what the controller does with them,
// one processing delay after the command's last byte arrived:
//   0x11                 probe: echoes 0x11 0x11
//   0x41 / 0x40          start / stop touch reporting: 0x11 code ack (ack 0x06 unless changed;
//                        a controller that answers anything else has refused and changes nothing)
//   0x42 0x06            the host's answer to a boot notice: recorded, no reply
//   0x55                 information reply (20 bytes)
//   0x33                 resolution reply (0x33, or the wide 0x34 form)
//   0xD0                 sensor check mode on, no reply; touch reports pause while it is on
//   0xD1..0xD7           touch mode: echoes the byte, leaves sensor check mode, and from then on
//                        reports only the kinds its low three bits select
//   0x22 first last      sensor status, one-byte sensor numbers
//   0x24 first last      sensor status, 16-bit little-endian sensor numbers
// A sensor status request whose last sensor is below its first gets no reply. Sensor numbers run
// from 1 over the X sensors and then the Y sensors; a requested number outside them is answered
// with an all-zero entry, so the reply always has the length the request implies.
//
// Everything the controller sends goes whole onto the line at once, so a reply never interleaves
// with a touch report. State is guarded by one mutex: the line may call OnByteReceived on the
// kernel's timer thread (real clock) while a test thread drives the controller.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/controller/command_parser.h"
#include "sim/controller/controller_frames.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/serial/serial_line.h"

namespace orv::sim {

struct TouchControllerSettings {
    // From the arrival of a command's last byte to the first byte of its answer.
    Time processingDelay = 2 * kMillisecond;
    // Time between two reports of a touch that is held or moved: about one 10-byte report per
    // line time at 9600 baud.
    Time reportPeriod = 12 * kMillisecond;
    // Longest gap between two bytes of one command before the controller abandons it (0: none).
    Time commandTimeout = 50 * kMillisecond;
    // Send a lone 0x42 at power-up and when plugged in.
    bool bootNotice = false;

    // Information reply.
    char version = '5';
    uint16_t checksum = 0x1A2B;
    std::string model = "RX-TP50";

    // Resolution reply: sensor counts and the three extra bytes; the wide form is used when asked
    // for here or when a count does not fit in one byte.
    uint16_t sensorsX = 64;
    uint16_t sensorsY = 48;
    std::array<uint8_t, 3> resolutionExtra = {100, 0, 10};
    bool wideResolution = false;

    // Sensor status of every sensor not set one by one with SetSensor: `sensorLevels` when
    // given, else `sensorDefault`.
    SensorStatus sensorDefault{};
    SensorLookup sensorLevels;
};

struct RawPoint {
    uint16_t x = 0;
    uint16_t y = 0;
};

// A complete command as it arrived, 0x11 included, with the time of its last byte.
struct ReceivedCommand {
    Time at = 0;
    std::vector<uint8_t> bytes;
};

struct ControllerCounters {
    uint64_t bytesReceived = 0;
    uint64_t bytesDropped = 0;  // strays, unknown codes, abandoned commands
    uint64_t commands = 0;      // complete commands received (also while silent)
    uint64_t probes = 0;
    uint64_t starts = 0;
    uint64_t stops = 0;
    uint64_t bootAnswers = 0;  // 0x11 0x42 0x06 received
    uint64_t bootNotices = 0;  // lone 0x42 sent
    uint64_t informationReplies = 0;
    uint64_t resolutionReplies = 0;
    uint64_t sensorReplies = 0;
    uint64_t touchModeEchoes = 0;
    uint64_t reportsSent = 0;
    uint64_t reportsSuppressed = 0;  // filtered by touch mode, stopped, sensor check, silent
    uint64_t framesSent = 0;         // every frame put on the line, reports and raw bytes included
    uint64_t noiseBytes = 0;
};

class TouchController final : public SerialPeer {
public:
    // Attaches itself to the device end of `line` and powers up.
    TouchController(Kernel& kernel, SerialLine& line, TouchControllerSettings settings = {});
    ~TouchController();
    TouchController(const TouchController&) = delete;
    TouchController& operator=(const TouchController&) = delete;

    void OnByteReceived(uint8_t byte) override;

    // Configuration. New settings apply to answers built from then on.
    TouchControllerSettings settings() const;
    void SetSettings(const TouchControllerSettings& settings);
    void SetSensor(uint32_t sensor, SensorStatus status);

    // Gestures on the kernel's clock. Reports come every `reportPeriod` from the press on: a
    // press, a move for each further report while the finger is down, and a release at the first
    // report after it lifted. A touch shorter than one period is still seen once. Each returns
    // the time of its release report.
    Time Tap(uint16_t rawX, uint16_t rawY, Time at, uint32_t holdMs = 0);
    Time Hold(uint16_t rawX, uint16_t rawY, Time at, uint32_t durationMs);
    // Press at the first point, a move to each further point, release at the last point; one
    // report every periodMs (0: the report period). No points: nothing, and returns `at`.
    Time Drag(const std::vector<RawPoint>& points, Time at, uint32_t periodMs = 0);

    // Sends one touch report now, subject to the same filter and pauses as a gesture's reports.
    void SendReport(TouchKind kind, uint16_t rawX, uint16_t rawY);
    // Sends bytes now as one frame, as the controller (nothing when silent).
    void SendRaw(const std::vector<uint8_t>& bytes);
    // Sends the lone 0x42 boot notice now.
    void SendBootNotice();

    // Faults.
    // A silent controller sends nothing and ignores the commands it receives (they are still
    // recorded); answers already pending are dropped too.
    void SetSilent(bool silent);
    // Third byte of the start and stop answers (0x06; e.g. 0x15 to refuse them).
    void SetAcknowledgement(uint8_t ack);
    // Answer to the probe (0x11 0x11).
    void SetProbeEcho(uint8_t first, uint8_t second);
    // Garbage toward the host, now, even from a silent controller.
    void InjectNoise(const std::vector<uint8_t>& bytes);
    // Disconnects the line: bytes travelling either way and bytes sent meanwhile are lost. The
    // controller keeps its state.
    void Unplug();
    // Reconnects the line, sending the boot notice when so configured.
    void Plug();
    // Back to the power-up state: pending answers and a half-received command are lost; the boot
    // notice goes out when so configured. Faults, settings, the log and the counters stay.
    void PowerCycle();

    // Observation.
    // The most recent commands received, oldest first (at most 4096 are kept, so that a long run
    // keeps the same memory).
    std::vector<ReceivedCommand> Commands() const;
    ControllerCounters counters() const;
    bool reporting() const;
    bool sensorCheck() const;
    uint8_t touchMode() const;
    bool plugged() const;
    // Nothing left to happen: no report or answer waiting for its time, and no byte on the line
    // either way (what both ends sent has arrived and been taken). Checked under the controller's
    // lock, so an answer cannot slip between its command's arrival and its own bytes' departure.
    bool Quiet() const;

private:
    struct Guard {
        std::mutex lock;
        bool alive = true;
    };

    // Runs fn under the lock at `at`, unless the controller is gone by then.
    void Later(Time at, std::function<void()> fn);

    void Execute(const std::vector<uint8_t>& command);
    void Answer(std::vector<uint8_t> frame);
    void PutFrame(const std::vector<uint8_t>& frame);
    void EmitReport(TouchKind kind, uint16_t x, uint16_t y);
    void PowerUp();
    SensorStatus Sensor(uint32_t sensor) const;
    Time ScheduleTouch(const std::vector<RawPoint>& points, Time at, Time period, size_t downScans);

    Kernel& kernel_;
    SerialLine& line_;
    std::shared_ptr<Guard> guard_;
    // Events of Later not yet run (scheduled with or without the lock).
    std::atomic<uint64_t> due_{0};

    // Everything below is guarded by guard_->lock.
    TouchControllerSettings settings_;
    std::map<uint32_t, SensorStatus> sensors_;
    CommandParser parser_;
    bool reporting_ = true;
    bool sensorCheck_ = false;
    uint8_t touchMode_ = kAllTouchKinds;
    uint64_t epoch_ = 0;  // answers scheduled before a power cycle never go out
    bool silent_ = false;
    uint8_t ack_ = 0x06;
    std::array<uint8_t, 2> probeEcho_ = {kCommandLead, kCommandLead};
    bool plugged_ = true;
    std::deque<ReceivedCommand> commands_;
    ControllerCounters counters_;
};

}  // namespace orv::sim
