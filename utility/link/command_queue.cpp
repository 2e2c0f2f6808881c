// The paced exchange with the controller: the send timer takes one request at a time off the
// queue and waits for its reply (SendLock), the receive timer dispatches one frame per tick by
// its first byte, and the reply time-out retries a request and finally gives the device up.
#include <cstdlib>

#include "orv/control_codes.h"
#include "orv/controller_protocol.h"

#include "utility/link/utility.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

// Link steps are taken only when strictly more than this time has passed since LastSendTick; at
// exactly 3000 ms the tick still waits.
constexpr uint32_t kLinkStepMs = 3000;
constexpr int32_t kWriteToComport = static_cast<int32_t>(ControlFunction::WriteToComport);

// The unsigned difference read as signed survives the wrap of the tick counter: now 5 and then
// 0xFFFFFFFB give 10. A tick slightly ahead of now counts by its size as well: 100 against 130
// gives 30.
uint32_t Distance(uint32_t now, uint32_t then) {
    return static_cast<uint32_t>(std::abs(static_cast<int32_t>(now - then)));
}

// The empty test has to come before Buffer[0] is read, as requests without input have no buffer.
bool IsSensorRequest(const SendData& request) {
    return request.iotype == 2 && request.ioctl == kWriteToComport && !request.Buffer.empty() &&
           (request.Buffer[0] == kShortSensorStatusCommand ||
            request.Buffer[0] == kWideSensorStatusCommand);
}

}  // namespace

// Setting the current mode again does nothing, so listeners hear only real changes. The field is
// written before the event, so a listener that reads gappMode sees the new mode.
void Utility::SetMode(int16_t mode) {
    if (mode == gappMode) {
        return;
    }
    gappMode = mode;
    if (events_ != nullptr) {
        events_->ModeChanged(mode);
    }
}

// Nothing is sent here; SendProcTick takes the request off later. MadeTime is the start from which
// SendDelay is counted, so time spent waiting in the queue counts towards the delay. With size 0
// or an empty buff the request keeps no input.
void Utility::AddToSendList(int32_t iotype, int32_t ioctl, int32_t delay, int32_t size,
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
    SendList.push_back(std::move(request));
}

// Works on a copy because the argument may be LastSent itself, which is overwritten below.
// LastSent is stored whatever the result, so the retry repeats the latest attempt. Without a
// request it returns 0 and leaves LastSent alone.
int Utility::SendCommData(const std::optional<SendData>& request) {
    if (!request) {
        DebugLog("SendCommData SendingData is nothing");
        return 0;
    }
    const SendData copy = *request;
    const int result = SendToDevice(copy.iotype, copy.ioctl, copy.GetBuffer(), copy.RecvTimerOn);
    LastSent = copy;
    return result;
}

// A timer counts as running while its stored interval is not 0; the system is not asked.
// StartTimer and KillTimer must therefore keep the interval fields in step with the system timers.
bool Utility::TimerRunning(uintptr_t id) const {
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

// A running timer is stopped before it is set again. For the reply timer this passes through
// KillTimer and so clears SendLock: a caller that wants the lock held has to set it after this
// call. Any kind other than reply and security means the send timer.
void Utility::StartTimer(int kind, uint32_t interval, const std::string& tag) {
    if (kind == kTimerReply) {
        form.SetStatus("");
        if (TimerRunning(kTmRecvChk)) {
            KillTimer(kTimerReply);
        }
        recvChkTag = tag;
        recvChkInterval_ = interval;
        sys_.SetTimer(mainWindow_, kTmRecvChk, interval);
    } else if (kind == kTimerSecurity) {
        if (TimerRunning(kTmSecuFileProc)) {
            KillTimer(kTimerSecurity);
        }
        secuInterval_ = interval;
        sys_.SetTimer(mainWindow_, kTmSecuFileProc, interval);
    } else {
        if (TimerRunning(kTmSendProc)) {
            KillTimer(kTimerSend);
        }
        sendInterval_ = interval;
        sys_.SetTimer(mainWindow_, kTmSendProc, interval);
    }
}

// Stopping the reply timer also releases SendLock, as no reply is awaited any more; without that
// SendProcTick would go on returning at its first test.
void Utility::KillTimer(int kind) {
    if (kind == kTimerReply) {
        recvChkInterval_ = 0;
        sys_.KillTimer(mainWindow_, kTmRecvChk);
        SendLock = false;
    } else if (kind == kTimerSecurity) {
        secuInterval_ = 0;
        sys_.KillTimer(mainWindow_, kTmSecuFileProc);
    } else {
        sendInterval_ = 0;
        sys_.KillTimer(mainWindow_, kTmSendProc);
    }
}

void Utility::SetSendLock(bool value) {
    SendLock = value;
    DebugLog(std::string("SendLock to ") + (value ? "True" : "False"));
}

// One tick sends at most one queued request. The order of the tests matters: the lock comes first,
// then a request already waiting for its delay, then the mode, and only then the rest of the
// queue.
void Utility::SendProcTick() {
    if (SendLock) {
        DebugLog("SendLock true 땜시 ");
        sys_.DoEvents();
        return;
    }
    DebugLog("gappMode " + std::to_string(gappMode));
    const uint32_t now = sys_.GetTickCount();
    // DelayPending means the head was found too early on a former tick. A request made at 1000
    // with a delay of 500 sets it at 1200 and is sent at 1500. This comes before the mode switch,
    // so such a request goes out in any mode. The list may have been cleared meanwhile, which ends
    // the wait.
    if (DelayPending) {
        if (SendList.empty()) {
            DelayPending = false;
            return;
        }
        const SendData& head = SendList.front();
        if (static_cast<int64_t>(now - head.MadeTime) < head.SendDelay) {
            return;
        }
        // The copy is needed because pop_front destroys the element that head refers to.
        const SendData request = head;
        SendList.pop_front();
        DelayPending = false;
        SendCommData(request);
        LastSendTick = now;
        return;
    }
    switch (gappMode) {
        // While the link is being set up the queue is not served; DriverTalk takes the next step
        // instead.
        case kModeOpenDriver:
        case kModeEnablePort:
        case kModeDetectTouch:
            if (Distance(now, LastSendTick) > kLinkStepMs) {
                DriverTalk();
                LastSendTick = now;
            }
            return;
        // Repeats the last request and takes nothing from the queue. RetryCount grows here and is
        // tested in RecvChkTick.
        case kModeRetry:
            ++RetryCount;
            if (LastSent) {
                const SendData again = *LastSent;
                SendCommData(again);
                if (IsSensorRequest(again)) {
                    // A missed sensor reply: the controller goes back to touch reporting.
                    LastSent.reset();
                    SendList.clear();
                    // Sent directly and not through SendCommData, so LastSent stays empty and this
                    // command is not itself repeated.
                    SendToDevice(2, kWriteToComport,
                                 std::vector<uint8_t>{kTouchModeEverythingCommand}, false);
                }
            }
            return;
        default:
            break;
    }
    if (SendList.empty()) {
        if (Distance(now, LastSendTick) > kLinkStepMs) {
            if (Closing) {
                return;
            }
            LastSendTick = now;
        }
        // Sensor ranges are asked for only when the queue is empty, so queued requests go first.
        // The window decides by the hook's result whether it wants another range.
        if (gappMode == kModeSensorCheck && hooks.sensorWindowOpen && hooks.sensorWindowOpen() &&
            hooks.querySensorFrameStatus) {
            int first = 0;
            int last = 0;
            if (hooks.querySensorFrameStatus(&first, &last)) {
                SendTCheckRequest(first, last, 0);
            }
        }
        return;
    }
    DebugLog("Found SendFrame " + std::to_string(SendList.size()));
    const SendData& head = SendList.front();
    // Only the head is looked at, so a delayed request holds back those behind it and the order of
    // sending is kept.
    if (static_cast<int64_t>(now - head.MadeTime) < head.SendDelay) {
        DelayPending = true;
        return;
    }
    DebugLog("SendToDevice->ioctl " + FitDigits(Hex(static_cast<uint32_t>(head.ioctl)), 4));
    const SendData request = head;
    SendList.pop_front();
    SendCommData(request);
    LastSendTick = now;
}

// The frame is moved out before pop_front removes its place. An empty frame is dropped, since the
// switch reads its first byte.
void Utility::RecvProcTick() {
    if (RecvList.empty()) {
        return;
    }
    const std::vector<uint8_t> frame = std::move(RecvList.front());
    RecvList.pop_front();
    if (frame.empty()) {
        return;
    }
    switch (frame[0]) {
        case kShortSensorStatusReply:
        case kWideSensorStatusReply:
            // The reply goes to the sensor window only in sensor check mode with that window open;
            // otherwise it feeds the diagnostic summary.
            if (gappMode == kModeSensorCheck && hooks.sensorWindowOpen &&
                hooks.sensorWindowOpen()) {
                if (hooks.setStatusFrame) {
                    hooks.setStatusFrame(frame);
                }
            } else if (hooks.showSensorDiagnostic) {
                hooks.showSensorDiagnostic(frame);
            }
            break;
        case kResolutionReply:
        case kWideResolutionReply:
            OnResolutionFrame(frame);
            break;
        case kInformationReply:
            OnInformationFrame(frame);
            break;
        case kTouchPress:
        case kTouchMove:
        case kTouchRelease:
            // Touch frames matter only to the calibration screen; in other modes they are dropped.
            if (gappMode == kModeCalibration && hooks.updateTouchData) {
                hooks.updateTouchData(frame);
            }
            break;
        case kLeftButtonBackFrame:
            if (hooks.buttonBackToLeft) {
                hooks.buttonBackToLeft();
            }
            break;
        default:
            break;
    }
}

// Time-outs that find RetryCount at 0, 1 or 2 switch to retry mode, where the send tick raises the
// count. One that finds 3 or more closes the device, resets the count and switches the controls
// off.
void Utility::RecvChkTick() {
    KillTimer(kTimerReply);
    if (RetryCount < 3) {
        SetMode(kModeRetry);
    } else {
        form.SetStatus("No Response from Touch Device!");
        CloseDevice();
        RetryCount = 0;
        ControlOnOff(false);
    }
    SetSendLock(false);
}

// Both queues and DelayPending are cleared together, so nothing meant for the old device is sent
// or handled later. The mode is set last; from then on SendProcTick calls DriverTalk at intervals
// to look for a device again.
void Utility::CloseDevice() {
    SendList.clear();
    RecvList.clear();
    DelayPending = false;
    ClearDeviceList();
    if (hooks.closeTaskWindows) {
        hooks.closeTaskWindows();
    }
    SetMode(kModeDetectTouch);
}

}  // namespace orv::utility
