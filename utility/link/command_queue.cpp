/*
 * Sends requests to the driver one at a time and hands received frames on, driven by window timer
 * ticks. A request queued by AddToSendList waits until SendProcTick finds the lock free, the mode
 * allowing it and its delay over; SendCommData then passes it to SendToDevice and remembers it in
 * LastSent_. SendLock_ and the reply timer belong together: stopping that timer releases the lock.
 * When it runs out, RecvChkTick switches to retry mode, in which SendProcTick repeats LastSent_,
 * or gives the device up. Received frames wait in a list of their own for RecvProcTick.
 */
#include "utility/link/command_queue.h"

#include <cstdlib>

#include "orv/control_codes.h"
#include "orv/controller_protocol.h"
#include "utility/link/link_report.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

// Measured from LastSendTick_, which a queued request also moves on when it is sent, so a
// connection step comes more than three seconds after the last traffic or step.
constexpr uint32_t kLinkStepMs = 3000;
constexpr int32_t kWriteToComport = static_cast<int32_t>(ControlFunction::WriteToComport);

// The unsigned difference read as signed survives the wrap of the tick count: now 5 and then
// 0xFFFFFFFB give 10.
uint32_t Distance(uint32_t now, uint32_t then) {
    return static_cast<uint32_t>(std::abs(static_cast<int32_t>(now - then)));
}

// The buffer is tested for emptiness before its first byte is read, since a request may be queued
// without input.
bool IsSensorRequest(const SendData& request) {
    return request.iotype == kRequestDeviceControl && request.ioctl == kWriteToComport &&
           !request.Buffer.empty() &&
           (request.Buffer[0] == kShortSensorStatusCommand ||
            request.Buffer[0] == kWideSensorStatusCommand);
}

}  // namespace

CommandQueue::CommandQueue(platform::Platform& system, DriverLink& driver, LinkReport& report,
                           Client& client)
    : sys_(system), driver_(driver), report_(report), client_(client) {}

void CommandQueue::DebugLog(const std::string& text, long code) {
    sys_.DebugOutput(text, code);
}

// Observers are told of real changes only; setting the current mode again is silent.
void CommandQueue::SetMode(int16_t mode) {
    if (mode == gappMode_) {
        return;
    }
    gappMode_ = mode;
    report_.ModeChanged(mode);
}

// MadeTime is the start from which SendDelay counts, so the delay runs from queueing and not from
// reaching the head of the list. Without a positive size and some data the buffer is left as
// SendData creates it.
void CommandQueue::AddToSendList(int32_t iotype, int32_t ioctl, int32_t delay, int32_t size,
                                 const std::vector<int32_t>& buff, bool waitRecvTimerOn) {
    SendData request;
    request.ioctl = ioctl;
    request.iotype = iotype;
    request.SendDelay = delay;
    request.RecvTimerOn = waitRecvTimerOn;
    request.MadeTime = sys_.GetTickCount();
    if (size > 0 && !buff.empty()) {
        request.SetBuffer(buff, size);
        DebugLog("AddToSendList ioctl " + FitDigits(Hex(static_cast<uint32_t>(ioctl)), 4) +
                 ",Cmd " + FitDigits(Hex(static_cast<uint32_t>(buff[0] & 0xFF)), 2));
    }
    SendList_.push_back(std::move(request));
}

// The request is remembered after the attempt whatever its result, so a failed one can be repeated
// as well. No request at all returns 0, the same value as success.
int CommandQueue::SendCommData(const std::optional<SendData>& request) {
    if (!request) {
        DebugLog("SendCommData SendingData is nothing");
        return 0;
    }
    const SendData copy = *request;
    const int result = SendToDevice(copy.iotype, copy.ioctl, copy.GetBuffer(), copy.RecvTimerOn);
    LastSent_ = copy;
    return result;
}

int CommandQueue::SendToDevice(int sType, int32_t ioctl,
                               const std::optional<std::vector<uint8_t>>& buffer,
                               bool recvTimerOn) {
    const std::vector<uint8_t> input = buffer ? *buffer : std::vector<uint8_t>{};
    int result = 0;
    if (sType == kRequestPlainWrite || sType == kRequestReadTrace) {
        // No part of the utility sends with these; they are kept as traces only.
        DebugLog(sType == kRequestPlainWrite ? "WriteFile failed with error" : "ReadFile: Data -> ",
                 sType == kRequestPlainWrite ? 1 : -1);
    } else if (sType == kRequestDeviceControl) {
        // Taken before the driver is called; the paths for a closed driver, an error and a request
        // without a reply each give it back.
        SendLock_ = true;
        if (!driver_.IsDriverOpen()) {
            SendLock_ = false;
            return 1;
        }
        result = driver_.DeviceControl(ioctl, input);
        if (result != 0) {
            SendLock_ = false;
        } else if (!recvTimerOn) {
            sys_.Sleep(100);
            SendLock_ = false;
        } else {
            // Killing this timer is what frees the lock again. The sensor check waits half as long
            // as the other modes.
            StartTimer(kTimerReply, gappMode_ == kModeSensorCheck ? 1000 : 2000);
        }
    }
    DebugLog("----------------------------------------------");
    return result;
}

// LastSent_ is left alone too, so a retry that follows still repeats the queued request and not
// this one.
int CommandQueue::SendBesideQueue(int32_t ioctl, const std::vector<uint8_t>& input) {
    if (!driver_.IsDriverOpen()) {
        return 1;
    }
    const int result = driver_.DeviceControl(ioctl, input);
    if (result == 0) {
        // The pause a request without a reply is given, as SendToDevice gives it.
        sys_.Sleep(100);
    }
    DebugLog("----------------------------------------------");
    return result;
}

// Entries go one by one because the callback may run code that changes the list; the emptiness
// test is made afresh each round, so an entry added meanwhile is removed too.
void CommandQueue::EmptySendList(const std::function<void()>& betweenEntries) {
    while (!SendList_.empty()) {
        SendList_.pop_front();
        if (betweenEntries) {
            betweenEntries();
        }
    }
}

void CommandQueue::EmptyLists() {
    SendList_.clear();
    RecvList_.clear();
    // With no head left there is no delay to wait for.
    DelayPending_ = false;
}

void CommandQueue::ReceiveFrame(std::vector<uint8_t> frame) {
    RecvList_.push_back(std::move(frame));
}

// A nonzero interval marks a timer as running. The receive timer is not tracked here and reads as
// stopped.
bool CommandQueue::TimerRunning(uintptr_t id) const {
    switch (id) {
        case kTmSendProc:
            return sendInterval_ != 0;
        case kTmRecvChk:
            return recvChkInterval_ != 0;
        case kTmSecuFileProc:
            return secuInterval_ != 0;
        default:
            return false;
    }
}

// A running timer is killed before it is set with the new interval. A kind other than reply or
// security means the send timer.
void CommandQueue::StartTimer(int kind, uint32_t interval) {
    if (kind == kTimerReply) {
        report_.StatusChanged("");
        if (TimerRunning(kTmRecvChk)) {
            KillTimer(kTimerReply);
        }
        recvChkInterval_ = interval;
        sys_.SetTimer(window_, kTmRecvChk, interval);
    } else if (kind == kTimerSecurity) {
        if (TimerRunning(kTmSecuFileProc)) {
            KillTimer(kTimerSecurity);
        }
        secuInterval_ = interval;
        sys_.SetTimer(window_, kTmSecuFileProc, interval);
    } else {
        if (TimerRunning(kTmSendProc)) {
            KillTimer(kTimerSend);
        }
        sendInterval_ = interval;
        sys_.SetTimer(window_, kTmSendProc, interval);
    }
}

void CommandQueue::KillTimer(int kind) {
    if (kind == kTimerReply) {
        recvChkInterval_ = 0;
        sys_.KillTimer(window_, kTmRecvChk);
        // Nobody waits for a reply once its timer is gone, so the queue may send again.
        SendLock_ = false;
    } else if (kind == kTimerSecurity) {
        secuInterval_ = 0;
        sys_.KillTimer(window_, kTmSecuFileProc);
    } else {
        sendInterval_ = 0;
        sys_.KillTimer(window_, kTmSendProc);
    }
}

void CommandQueue::SetSendLock(bool value) {
    SendLock_ = value;
    DebugLog(std::string("SendLock to ") + (value ? "True" : "False"));
}

// The order of the checks matters: a held lock stops everything, then a delayed head is waited
// for, and only then does the mode decide. Connection steps and retries therefore rest while a
// delay is pending.
void CommandQueue::SendProcTick() {
    if (SendLock_) {
        DebugLog("SendLock true 땜시 ");
        sys_.DoEvents();
        return;
    }
    DebugLog("gappMode " + std::to_string(gappMode_));
    const uint32_t now = sys_.GetTickCount();
    if (DelayPending_) {
        // EmptySendList leaves DelayPending_ set, so the list can be empty here.
        if (SendList_.empty()) {
            DelayPending_ = false;
            return;
        }
        const SendData& head = SendList_.front();
        // Queued at tick 1000 with a delay of 100, the request is held at 1050 and sent at 1100.
        if (static_cast<int64_t>(now - head.MadeTime) < head.SendDelay) {
            return;
        }
        // Copied first, because head refers to the entry that pop_front destroys.
        const SendData request = head;
        SendList_.pop_front();
        DelayPending_ = false;
        SendCommData(request);
        LastSendTick_ = now;
        return;
    }
    switch (gappMode_) {
        case kModeOpenDriver:
        case kModeEnablePort:
        case kModeDetectTouch:
            if (Distance(now, LastSendTick_) > kLinkStepMs) {
                client_.LinkStep();
                LastSendTick_ = now;
            }
            return;
        case kModeRetry:
            // RecvChkTick reads this count to decide when to give up.
            ++RetryCount_;
            if (LastSent_) {
                const SendData again = *LastSent_;
                SendCommData(again);
                if (IsSensorRequest(again)) {
                    // A missed sensor reply: the controller goes back to touch reporting.
                    LastSent_.reset();
                    SendList_.clear();
                    // Sent past SendCommData, so LastSent_ stays empty and the next retry tick has
                    // nothing to repeat.
                    SendToDevice(kRequestDeviceControl, kWriteToComport,
                                 std::vector<uint8_t>{kTouchModeEverythingCommand}, false);
                }
            }
            return;
        default:
            break;
    }
    if (SendList_.empty()) {
        if (Distance(now, LastSendTick_) > kLinkStepMs) {
            if (Closing_) {
                return;
            }
            LastSendTick_ = now;
        }
        // Asked only with an empty list, so commands already queued go out before the next sensor
        // range.
        if (gappMode_ == kModeSensorCheck) {
            client_.NextSensorRequest();
        }
        return;
    }
    DebugLog("Found SendFrame " + std::to_string(SendList_.size()));
    const SendData& head = SendList_.front();
    if (static_cast<int64_t>(now - head.MadeTime) < head.SendDelay) {
        // The entry stays at the head and holds back those behind it, which keeps the order of the
        // requests.
        DelayPending_ = true;
        return;
    }
    DebugLog("SendToDevice->ioctl " + FitDigits(Hex(static_cast<uint32_t>(head.ioctl)), 4));
    const SendData request = head;
    SendList_.pop_front();
    SendCommData(request);
    LastSendTick_ = now;
}

void CommandQueue::RecvProcTick() {
    if (RecvList_.empty()) {
        return;
    }
    // Taken off the list before the dispatch, which may itself empty the list when the device is
    // lost.
    const std::vector<uint8_t> frame = std::move(RecvList_.front());
    RecvList_.pop_front();
    // Dispatch chooses by the first byte, so an empty frame is dropped here.
    if (frame.empty()) {
        return;
    }
    client_.Dispatch(frame);
}

void CommandQueue::RecvChkTick() {
    // Window timers repeat, so it is stopped first to make the time-out fire once.
    KillTimer(kTimerReply);
    // Time-outs that find a count of 0, 1 or 2 each lead to another retry; one that finds 3 gives
    // the device up and starts the count afresh.
    if (RetryCount_ < 3) {
        SetMode(kModeRetry);
    } else {
        report_.StatusChanged("No Response from Touch Device!");
        client_.CloseDevice();
        RetryCount_ = 0;
        report_.ControlOnOff(false);
    }
    SetSendLock(false);
}

}  // namespace orv::utility
