// The paced exchange with the controller, on the window thread: the send timer takes one request
// at a time off the queue and waits for its reply (the send lock), the receive timer dispatches
// one received frame per tick, and the reply time-out retries a request and finally gives the
// device up. One mode, `gappMode`, says what the link and the windows are doing and steers all
// three.
//
// The queue owns its lists, its lock, its mode, its retries and its timers; what a tick needs
// beyond them (a connection step, the dispatch of a frame, the sensor window's next range, the
// closing of a device given up) it asks of the link that composes it (Client).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "utility/link/driver_link.h"
#include "utility/link/request_kinds.h"
#include "utility/link/send_data.h"
#include "utility/platform/platform.h"

namespace orv::utility {

class LinkReport;

// gappMode values.
enum : int16_t {
    kModeLinked = 0,
    kModeOpenDriver = 1,
    kModeEnablePort = 2,
    kModeDetectTouch = 3,
    kModeSensorCheck = 6,
    kModeCalibration = 8,
    kModeRetry = 9,
};

// Kinds of StartTimer and KillTimer.
enum : int { kTimerReply = 0, kTimerSend = 1, kTimerSecurity = 2 };

// Window timer ids of the program's window.
enum : uintptr_t {
    kTmSendProc = 1,
    kTmRecvProc = 2,
    kTmRecvChk = 3,
    kTmSecuFileProc = 4,
};

class CommandQueue {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // gappMode 1..3, every 3 s: one connection step (DriverTalk).
        virtual void LinkStep() = 0;
        // One received frame, by its first byte.
        virtual void Dispatch(const std::vector<uint8_t>& frame) = 0;
        // The sensor check with nothing queued: the sensor window's next range, if it wants one.
        virtual void NextSensorRequest() = 0;
        // The device given up after the third retry (and lost otherwise): both lists emptied, the
        // device list cleared, the windows waiting for the device closed, mode 3.
        virtual void CloseDevice() = 0;
    };

    CommandQueue(platform::Platform& system, DriverLink& driver, LinkReport& report,
                 Client& client);
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // The program's window, whose timers these are.
    void SetWindow(platform::Handle window) { window_ = window; }

    // ---- Requests
    void AddToSendList(int32_t iotype, int32_t ioctl, int32_t delay, int32_t size,
                       const std::vector<int32_t>& buff, bool waitRecvTimerOn);
    int SendCommData(const std::optional<SendData>& request);
    // A request sent at once with the send lock held for it (a device-control request is the only
    // kind sent):
    // 0 success, 1 driver not open, else the system's error code (-1 for none). With
    // recvTimerOn the lock stays until the reply or the reply time-out.
    int SendToDevice(int sType, int32_t ioctl, const std::optional<std::vector<uint8_t>>& buffer,
                     bool recvTimerOn);
    // A request sent at once beside the queue: the lock and the reply time-out of a request in
    // flight stay as they are. The same result as SendToDevice.
    int SendBesideQueue(int32_t ioctl, const std::vector<uint8_t>& input);
    // Empties the send list, `betweenEntries` run after each entry taken off (Apply lets the
    // window's events run so).
    void EmptySendList(const std::function<void()>& betweenEntries = {});
    // Empties both lists (a lost device).
    void EmptyLists();
    // A frame from the reader, for the receive timer.
    void ReceiveFrame(std::vector<uint8_t> frame);

    // ---- The mode and the timers
    int16_t gappMode() const { return gappMode_; }
    void SetMode(int16_t mode);
    void StartTimer(int kind, uint32_t interval);
    void KillTimer(int kind);
    void SetSendLock(bool value);
    // The main window has begun to close: the send timer stops its link steps.
    void StartClosing() { Closing_ = true; }

    void SendProcTick();
    void RecvProcTick();
    void RecvChkTick();

    // ---- What the queue holds, for its readers
    bool SendLock() const { return SendLock_; }
    const std::deque<SendData>& SendList() const { return SendList_; }
    const std::deque<std::vector<uint8_t>>& RecvList() const { return RecvList_; }
    const std::optional<SendData>& LastSent() const { return LastSent_; }
    int RetryCount() const { return RetryCount_; }
    bool DelayPending() const { return DelayPending_; }

private:
    bool TimerRunning(uintptr_t id) const;
    void DebugLog(const std::string& text, long code = -1);

    platform::Platform& sys_;
    DriverLink& driver_;
    LinkReport& report_;
    Client& client_;
    platform::Handle window_ = 0;

    int16_t gappMode_ = kModeLinked;  // a fresh integer; the link start sets 1
    bool SendLock_ = false;
    std::deque<SendData> SendList_;
    std::deque<std::vector<uint8_t>> RecvList_;
    std::optional<SendData> LastSent_;
    int RetryCount_ = 0;
    uint32_t LastSendTick_ = 0;
    bool DelayPending_ = false;
    bool Closing_ = false;

    // Running window timers and their intervals (0: stopped).
    uint32_t sendInterval_ = 0;
    uint32_t recvChkInterval_ = 0;
    uint32_t secuInterval_ = 0;
};

}  // namespace orv::utility
