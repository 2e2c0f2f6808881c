// The whole driver under the events of a machine's life, at any moment and interleaved with touch
// traffic: the Plug and Play manager stopping, starting, removing and adding the device and
// calling off stops and removals; the power manager sending it to D3 and back, and putting the
// system to sleep with the COM port; the COM port removed (asked first, or surprise) and
// arriving; the cable pulled; the utility reloading the settings, probing, reading.
//
// Operations of one manager run one after the other, as the system runs them, each on a
// simulated thread of its own lane: the Plug and Play manager's (the driver's device and the COM
// port alike), the power manager's and the utility's. Traffic comes from the controller at once.
//
// Finish() lets everything end, then checks what must hold whatever the events were: no button
// left down once every touch has lifted; with the cable, the port, the device and its power
// given back, the controller probed and started again and a tap reaching the mouse; once the
// device is removed and the driver unloaded, no pool block, thread or registration left. A rule
// of the simulated kernel broken anywhere aborts at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/client/control_client.h"
#include "sim/world/driver_world.h"

namespace orv::fuzz {

class EventWorld {
public:
    // Boots the driver with the utility's usual settings; the long press on or off.
    explicit EventWorld(bool longPress);
    ~EventWorld();
    EventWorld(const EventWorld&) = delete;
    EventWorld& operator=(const EventWorld&) = delete;

    sim::Time Now() { return world_.kernel().Now(); }
    void RunFor(sim::Time duration) { world_.kernel().RunFor(duration); }

    // ---- traffic, from the controller now
    // A finger down at one of 64 places of the frame for holdMs (a long press from 1 s on), once
    // the gesture before it has ended.
    void Tap(uint8_t spot, uint32_t holdMs);
    // A finger moved across `steps` reports from one of 64 places.
    void Drag(uint8_t spot, uint8_t steps);
    // The first `count` bytes (1 to 9) of a move report: a report cut short on the line.
    void CutReport(uint8_t count);
    // Bytes of touch reports' bodies out of place (hex digits and carriage returns): noise on
    // the line that starts no frame.
    void Noise(const std::vector<uint8_t>& bytes);
    // The cable pulled out, or plugged back in.
    void ToggleCable();
    // The controller loses its power and comes back at once.
    void PowerCycleController();

    // ---- the Plug and Play manager's lane
    // The COM port leaves (surprise: unplugged; else disabled, which a handle open on it
    // vetoes), or arrives when it is away.
    void ToggleComPort(bool surprise);
    // Stop when started, start when stopped or added.
    void ToggleStart();
    // A stop or a removal queried and called off.
    void CallOff(bool removal);
    // Removal (surprise first, or queried) of a device present, or the device added and
    // started again when none is.
    void ToggleDevice(bool surprise);

    // ---- the power manager's lane
    // D3, or back to D0.
    void ToggleDevicePower();
    // The system goes to sleep and the COM port powers down with it, in either order and gapMs
    // apart; or both wake up.
    void ToggleSleep(bool portFirst, uint32_t gapMs);

    // ---- the utility's lane
    // IOCTL_CALIB_END: the driver reloads its settings.
    void Reload();
    // A read parked for the utility's frames, or the parked one cancelled.
    void ToggleRead();
    // IOCTL_TOUCH_DETECT on the driver's port, IOCTL_START_INT or IOCTL_STOP_INT.
    void PortRequest(uint8_t which);
    // The utility ends and starts again.
    void RestartUtility();

    // What the kernel still keeps once the device is removed and the driver unloaded.
    struct Leftovers {
        size_t poolBlocks = 0;
        size_t threads = 0;
        size_t registrations = 0;
        bool operator==(const Leftovers&) const = default;
    };
    // Lets every operation and gesture end, checks, gives everything back, checks touch, then
    // removes the device and unloads the driver. A failed check is a crash.
    Leftovers Finish();

private:
    struct Lane;

    void Post(Lane& lane, const char* name, std::function<void()> job);
    sim::Time NextGesture();
    bool Idle() const;
    // A check that failed: a crash, unless the fault is one known and not mended yet.
    void Check(bool holds, const char* fault, const char* what);
    void OpenUtility();
    void Restore();
    bool ButtonsUp();
    // Whether a left click (press and release) reached the mouse between the two times.
    bool Clicked(sim::Time from, sim::Time to);

    sim::DriverWorld world_;
    std::unique_ptr<Lane> system_;
    std::unique_ptr<Lane> power_;
    std::unique_ptr<Lane> utility_;
    int busy_ = 0;  // posted operations not ended yet
    sim::Time gesturesEnd_ = 0;
    sim::Time lastArrival_ = -1;  // when the COM port last arrived during the events
    bool deviceDown_ = false;     // D3 asked for
    bool asleep_ = false;
    bool portPoweredDown_ = false;
    bool readsStopped_ = false;  // the utility's last of IOCTL_START_INT and IOCTL_STOP_INT
    // The utility: clients that ended stay until the end (their requests may still complete).
    std::vector<std::unique_ptr<sim::ControlClient>> utilities_;
    sim::ControlClient::Handle requests_ = 0;
    sim::ControlClient::Handle reads_ = 0;
};

}  // namespace orv::fuzz
