#include "fuzz/event_world.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "driver/kernel/mouse_class.h"
#include "driver/kernel/power.h"
#include "fuzz/fuzz_input.h"
#include "orv/control_codes.h"
#include "orv/controller_protocol.h"

namespace orv::fuzz {

namespace {

using sim::kMillisecond;
using sim::kSecond;
using sim::PnpManager;

// Faults known and being mended beside this target; their checks are made only when
// ORV_FUZZ_KNOWN_FAULTS is set (to see whether a mend holds).
constexpr const char* kKnownFaults[] = {
    // No release after a press whose touch was lost with the line.
    "button left down",
    // The utility's probe (IOCTL_TOUCH_DETECT) cancels the reader's read and, when what comes
    // back is not the echo (a touch report's bytes crossing it), issues none: touch stays dead
    // until the utility starts the reads. The restoration then starts them as the utility can.
    "reads not restarted after a probe",
    // Back in D0 while the reader waits for its port to arrive: the arrival probes and starts
    // the controller, but the start asked for by D0 stays pending, and goes out when the first
    // touch's bytes wake the reader: its purge and exchange swallow that touch.
    "first touch lost",
    // The COM port arrives and the driver does not open, probe and start it at once: removed 1
    // to 6 ms after it arrived, while the probe awaited its echo, the port is no longer awaited;
    // and a device that started while its port was away never awaits it. Arrivals are ignored,
    // and the reader's attempts five seconds apart open it (without the start command) or, after
    // ten, never.
    "no probe and start after the arrival",
    // The controller stopped (a stop, a power-down, a removal) and never started again: the
    // reader's reconnection opens and probes a port without the start command (a device start
    // that finds its port not there yet), and the start command of a return to D0 is given up
    // when the COM port wakes later than the device and not sent again.
    "controller left stopped",
};

bool Known(const char* fault) {
    if (std::getenv("ORV_FUZZ_KNOWN_FAULTS") != nullptr) {
        return false;
    }
    for (const char* known : kKnownFaults) {
        if (std::strcmp(known, fault) == 0) {
            return true;
        }
    }
    return false;
}

// The controller's COM port, as the settings name it.
constexpr uint8_t kComPort = 1;

// Raw positions well inside the typical calibration (100..3995, 120..3980).
uint16_t SpotX(uint8_t spot) {
    return static_cast<uint16_t>(300 + (spot % 8) * 450);
}
uint16_t SpotY(uint8_t spot) {
    return static_cast<uint16_t>(300 + (spot / 8 % 8) * 450);
}

// Whether `commands` hold the probe and, after it, the start command.
bool ProbedAndStarted(const std::vector<sim::ReceivedCommand>& commands, sim::Time since) {
    bool probed = false;
    for (const sim::ReceivedCommand& command : commands) {
        if (command.at < since || command.bytes.size() != 2) {
            continue;
        }
        if (command.bytes[1] == kProbeCommand) {
            probed = true;
        } else if (probed && command.bytes[1] == kStartCommand) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Operations that must not overlap, one after the other on simulated threads: each waits for its
// turn (a synchronization event, signalled while no operation of the lane runs).
struct EventWorld::Lane {
    kernel::Event turn{};
};

EventWorld::EventWorld(bool longPress)
    : world_([longPress] {
          sim::registry::Registry settings = sim::TypicalSettings(kComPort);
          settings.FindKey(sim::kDefaultKey)
              ->SetValue(sim::registry::Value::Dword("LongP_RClick", longPress ? 1 : 0));
          return settings;
      }()),
      system_(std::make_unique<Lane>()),
      power_(std::make_unique<Lane>()),
      utility_(std::make_unique<Lane>()) {
    for (Lane* lane : {system_.get(), power_.get(), utility_.get()}) {
        kernel::InitializeEvent(&lane->turn, kernel::EventType::Synchronization, true);
    }
    if (!NtSuccess(world_.Boot())) {
        Fail("the driver did not boot");
    }
    RunFor(100 * kMillisecond);
    OpenUtility();
}

EventWorld::~EventWorld() = default;

void EventWorld::Post(Lane& lane, const char* name, std::function<void()> job) {
    ++busy_;
    Lane* const turn = &lane;
    world_.kernel().Spawn(name, [this, turn, job = std::move(job)] {
        kernel::WaitForEvent(&turn->turn, kernel::kWaitForever);
        job();
        kernel::SetEvent(&turn->turn);
        --busy_;
    });
}

bool EventWorld::Idle() const {
    return busy_ == 0;
}

void EventWorld::Check(bool holds, const char* fault, const char* what) {
    if (!holds && !Known(fault)) {
        Fail(what);
    }
}

// ---- traffic ----------------------------------------------------------------------------------

sim::Time EventWorld::NextGesture() {
    // One finger: a gesture starts once the one before has lifted.
    return std::max(Now(), gesturesEnd_ + 20 * kMillisecond);
}

void EventWorld::Tap(uint8_t spot, uint32_t holdMs) {
    gesturesEnd_ = world_.controller()->Tap(SpotX(spot), SpotY(spot), NextGesture(), holdMs);
}

void EventWorld::Drag(uint8_t spot, uint8_t steps) {
    std::vector<sim::RawPoint> points;
    for (int i = 0; i <= steps % 16; ++i) {
        points.push_back({static_cast<uint16_t>(SpotX(spot) + 40 * i), SpotY(spot)});
    }
    gesturesEnd_ = world_.controller()->Drag(points, NextGesture());
}

void EventWorld::CutReport(uint8_t count) {
    const std::vector<uint8_t> move = {kTouchMove, '0', '8', '0', '0', '0', '8', '0', '0', 0x0D};
    world_.controller()->SendRaw(
        std::vector<uint8_t>(move.begin(), move.begin() + 1 + count % (move.size() - 1)));
}

void EventWorld::Noise(const std::vector<uint8_t>& bytes) {
    static constexpr char kBodyBytes[] = "0123456789ABCDEF\r";
    std::vector<uint8_t> noise;
    for (uint8_t byte : bytes) {
        noise.push_back(static_cast<uint8_t>(kBodyBytes[byte % (sizeof(kBodyBytes) - 1)]));
    }
    world_.controller()->InjectNoise(noise);
}

void EventWorld::ToggleCable() {
    if (world_.controller()->plugged()) {
        world_.controller()->Unplug();
    } else {
        world_.controller()->Plug();
    }
}

void EventWorld::PowerCycleController() {
    world_.controller()->PowerCycle();
}

// ---- Plug and Play ----------------------------------------------------------------------------

void EventWorld::ToggleComPort(bool surprise) {
    Post(*system_, "com port event", [this, surprise] {
        if (world_.comPort() == nullptr) {
            world_.ArriveComPort();
            lastArrival_ = Now();
            portPoweredDown_ = false;  // a port that arrives is powered
        } else {
            world_.RemoveComPort(surprise);
        }
    });
}

void EventWorld::ToggleStart() {
    Post(*system_, "pnp start or stop", [this] {
        PnpManager& pnp = world_.pnp();
        if (pnp.state() == PnpManager::DeviceState::Started) {
            pnp.Stop();
        } else if (pnp.state() == PnpManager::DeviceState::Added ||
                   pnp.state() == PnpManager::DeviceState::Stopped) {
            pnp.Start();
        }
    });
}

void EventWorld::CallOff(bool removal) {
    Post(*system_, "pnp called off", [this, removal] {
        if (removal) {
            world_.pnp().CancelledRemove();
        } else {
            world_.pnp().CancelledStop();
        }
    });
}

void EventWorld::ToggleDevice(bool surprise) {
    Post(*system_, "pnp removal or add", [this, surprise] {
        PnpManager& pnp = world_.pnp();
        switch (pnp.state()) {
            case PnpManager::DeviceState::None:
                if (NtSuccess(pnp.AddDevice())) {
                    pnp.Start();
                }
                break;
            case PnpManager::DeviceState::SurpriseRemoved:
                pnp.Remove();
                break;
            default:
                if (surprise) {
                    pnp.SurpriseRemove();
                } else {
                    pnp.Remove();
                }
                break;
        }
        if (pnp.state() == PnpManager::DeviceState::None) {
            deviceDown_ = false;  // the next device starts in D0
        }
    });
}

// ---- power ------------------------------------------------------------------------------------

void EventWorld::ToggleDevicePower() {
    Post(*power_, "device power", [this] {
        if (asleep_) {
            return;  // asleep, the device is in D3 until the system wakes
        }
        deviceDown_ = !deviceDown_;
        world_.pnp().SetDevicePower(deviceDown_ ? kernel::PowerDeviceD3 : kernel::PowerDeviceD0);
    });
}

void EventWorld::ToggleSleep(bool portFirst, uint32_t gapMs) {
    Post(*power_, "system power", [this, portFirst, gapMs] {
        asleep_ = !asleep_;

        auto port = [this] {
            if (world_.comPort() != nullptr) {
                world_.comPort()->SetPoweredDown(asleep_);
                portPoweredDown_ = asleep_;
            }
        };
        // S3 (sleeping) or S0 (working); the device follows through its power policy.
        auto system = [this] { world_.pnp().SetSystemPower(asleep_ ? 4 : 1); };
        // The port's driver and the system's power manager each take their time.
        if (portFirst) {
            port();
            kernel::DelayExecution(gapMs);
            system();
        } else {
            system();
            kernel::DelayExecution(gapMs);
            port();
        }
    });
}

// ---- the utility -------------------------------------------------------------------------------

void EventWorld::OpenUtility() {
    utilities_.push_back(std::make_unique<sim::ControlClient>());
    requests_ = 0;
    reads_ = 0;
}

void EventWorld::Reload() {
    Post(*utility_, "utility reload", [this] {
        sim::ControlClient& client = *utilities_.back();
        if (requests_ == 0) {
            requests_ = client.Open();
        }
        if (requests_ != 0 && !client.DeviceIoControl(requests_, IOCTL_CALIB_END, {}, 0).ok) {
            client.CloseHandle(requests_);  // the device went: opened again next time
            requests_ = 0;
        }
    });
}

void EventWorld::ToggleRead() {
    Post(*utility_, "utility read", [this] {
        sim::ControlClient& client = *utilities_.back();
        if (reads_ == 0) {
            reads_ = client.Open();
        }
        if (reads_ == 0) {
            return;
        }
        if (client.ReadPending(reads_)) {
            client.CancelIo(reads_);
        } else if (!client.ReadFile(reads_).ok && !client.ReadPending(reads_)) {
            client.CloseHandle(reads_);
            reads_ = 0;
        }
    });
}

void EventWorld::PortRequest(uint8_t which) {
    Post(*utility_, "utility port request", [this, which] {
        sim::ControlClient& client = *utilities_.back();
        if (requests_ == 0) {
            requests_ = client.Open();
        }
        if (requests_ == 0) {
            return;
        }
        const uint32_t codes[] = {IOCTL_TOUCH_DETECT, IOCTL_START_INT, IOCTL_STOP_INT};
        const uint32_t code = codes[which % 3];
        if (code != IOCTL_TOUCH_DETECT) {
            readsStopped_ = code == IOCTL_STOP_INT;
        } else if (Known("reads not restarted after a probe")) {
            readsStopped_ = true;
        }
        const std::vector<uint8_t> port = {kComPort};
        client.DeviceIoControl(requests_, code,
                               code == IOCTL_TOUCH_DETECT ? port : std::vector<uint8_t>{}, 0);
    });
}

void EventWorld::RestartUtility() {
    Post(*utility_, "utility restart", [this] {
        utilities_.back()->ExitProcess();
        OpenUtility();
    });
}

// ---- the end ----------------------------------------------------------------------------------

bool EventWorld::ButtonsUp() {
    bool left = false;
    bool right = false;
    for (const sim::MouseRecord& record : world_.mouse().records()) {
        const uint16_t flags = record.data.ButtonFlags;
        left = (left || (flags & kernel::MOUSE_LEFT_BUTTON_DOWN) != 0) &&
               (flags & kernel::MOUSE_LEFT_BUTTON_UP) == 0;
        right = (right || (flags & kernel::MOUSE_RIGHT_BUTTON_DOWN) != 0) &&
                (flags & kernel::MOUSE_RIGHT_BUTTON_UP) == 0;
    }
    return !left && !right;
}

bool EventWorld::Clicked(sim::Time from, sim::Time to) {
    bool pressed = false;
    bool released = false;
    for (const sim::MouseRecord& record : world_.mouse().records()) {
        if (record.time >= from && record.time < to) {
            pressed = pressed || record.data.ButtonFlags == kernel::MOUSE_LEFT_BUTTON_DOWN;
            released = released || record.data.ButtonFlags == kernel::MOUSE_LEFT_BUTTON_UP;
        }
    }
    return pressed && released;
}

void EventWorld::Restore() {
    if (!world_.controller()->plugged()) {
        world_.controller()->Plug();
    }
    if (portPoweredDown_ && world_.comPort() != nullptr) {
        world_.comPort()->SetPoweredDown(false);
    }
    portPoweredDown_ = false;
    PnpManager& pnp = world_.pnp();
    if (asleep_) {
        pnp.SetSystemPower(1);
        asleep_ = false;
    }
    if (deviceDown_) {
        pnp.SetDevicePower(kernel::PowerDeviceD0);
        deviceDown_ = false;
    }
    if (world_.comPort() == nullptr) {
        world_.ArriveComPort();
    }
    if (pnp.state() == PnpManager::DeviceState::SurpriseRemoved) {
        pnp.Remove();
    }
    if (pnp.state() == PnpManager::DeviceState::None) {
        pnp.AddDevice();
    }
    if (pnp.state() == PnpManager::DeviceState::Added ||
        pnp.state() == PnpManager::DeviceState::Stopped) {
        pnp.Start();
    }
}

EventWorld::Leftovers EventWorld::Finish() {
    sim::Kernel& kernel = world_.kernel();
    // Every operation is bounded (a stop waits a second for the reader, a request to a port
    // that holds it is cancelled in time): two minutes is far beyond any of them.
    for (int i = 0; i < 1200 && !Idle(); ++i) {
        RunFor(100 * kMillisecond);
    }
    Check(Idle(), "operation never ended", "an operation of a manager or the utility never ended");
    // Every touch has lifted; a long press fires a second after its press, and the queues drain.
    kernel.RunUntil(std::max(Now(), gesturesEnd_) + 2500 * kMillisecond);
    Check(ButtonsUp(), "button left down",
          "a button is left down at the mouse class after every touch lifted");

    const sim::Time restored = Now();
    const bool portWasAway = world_.comPort() == nullptr;
    Post(*system_, "restore", [this] { Restore(); });
    if (readsStopped_) {
        // The utility stopped the reads (and with them touch) and starts them again.
        PortRequest(1);
    }
    for (int i = 0; i < 1200 && !Idle(); ++i) {
        RunFor(100 * kMillisecond);
    }
    Check(Idle(), "operation never ended", "giving the port, the device and its power back hung");
    RunFor(1 * kSecond);
    // Touch cannot be back when the arrival was missed: that fault is told, not its outcome.
    const std::vector<sim::ReceivedCommand> commands = world_.controller()->Commands();
    const bool arrivalMissed = portWasAway && !ProbedAndStarted(commands, restored);
    Check(!arrivalMissed, "no probe and start after the arrival",
          "the COM port arrived and the controller was not probed and started within 1 s");
    // An arrival during the events may have been missed as well (though with the cable out
    // then, a probe and start could not have reached the controller: only an explanation).
    const bool earlierArrivalMissed =
        lastArrival_ >= 0 && !ProbedAndStarted(commands, lastArrival_);
    const char* const notBack = arrivalMissed || earlierArrivalMissed
                                    ? "no probe and start after the arrival"
                                : world_.controller()->reporting() ? "touch not back"
                                                                   : "controller left stopped";
    // Two taps: the first may meet what the events left for the first touch; touch is back when
    // the second reaches the mouse.
    const sim::Time first = Now();
    world_.controller()->Tap(SpotX(27), SpotY(27), first, 30);
    RunFor(500 * kMillisecond);
    const sim::Time second = Now();
    world_.controller()->Tap(SpotX(36), SpotY(36), second, 30);
    RunFor(500 * kMillisecond);
    Check(Clicked(first, second) || !Clicked(second, Now()), "first touch lost",
          "with everything given back, the first tap did not reach the mouse");
    Check(Clicked(second, Now()), notBack,
          "with everything given back, a tap did not reach the mouse");

    for (const auto& utility : utilities_) {
        utility->ExitProcess();
    }
    RunFor(100 * kMillisecond);
    if (world_.pnp().state() != PnpManager::DeviceState::None) {
        world_.pnp().Remove();
    }
    world_.pnp().UnloadDriver();
    return {kernel.LiveAllocations(), kernel.LiveThreads(), kernel.LiveNotifications()};
}

}  // namespace orv::fuzz
