// The procedures that span the link's parts: the dispatch of a received frame, the loss of the
// device and of the driver, the calibration-mode requests, and the link's part of "&Apply".
#include "utility/link/link.h"

#include "orv/control_codes.h"
#include "orv/controller_protocol.h"

namespace orv::utility {

void Link::Dispatch(const std::vector<uint8_t>& frame) {
    switch (frame[0]) {
        case kShortSensorStatusReply:
        case kWideSensorStatusReply:
            // In the sensor check the open sensor window takes the replies; otherwise the
            // diagnostic page's summary.
            if (queue_.gappMode() == kModeSensorCheck &&
                router_.Deliver(FrameKind::SensorCheck, frame)) {
                break;
            }
            router_.Deliver(FrameKind::SensorSummary, frame);
            break;
        case kResolutionReply:
        case kWideResolutionReply:
            frames_.OnResolutionFrame(frame);
            break;
        case kInformationReply:
            frames_.OnInformationFrame(frame);
            break;
        case kTouchPress:
        case kTouchMove:
        case kTouchRelease:
            // Only the calibration screen wants the raw reports; otherwise they are dropped.
            if (queue_.gappMode() == kModeCalibration) {
                router_.Deliver(FrameKind::TouchReport, frame);
            }
            break;
        case kLeftButtonBackFrame:
            router_.Deliver(FrameKind::ButtonBack, frame);
            break;
        default:
            break;
    }
}

void Link::NextSensorRequest() {
    if (const std::optional<SensorRange> range = router_.NextSensorRange()) {
        frames_.SendTCheckRequest(range->first, range->last, 0);
    }
}

void Link::LinkStep() {
    search_.DriverTalk();
}

void Link::CloseDevice() {
    queue_.EmptyLists();
    search_.ClearDeviceList();
    router_.DeviceLost();
    queue_.SetMode(kModeDetectTouch);
}

void Link::ReplyWaitEnded() {
    queue_.KillTimer(kTimerReply);
}

void Link::FrameArrived(std::vector<uint8_t> frame) {
    report_.FrameTaken(frame);
    queue_.ReceiveFrame(std::move(frame));
}

void Link::DriverRemoved() {
    CloseDriver();
}

void Link::CloseDriver() {
    DebugLog("CloseDriver Exit");
    driver_.KillListenThread();
    search_.ClearDeviceList();
    driver_.CloseControlDevice();
    queue_.SetMode(kModeOpenDriver);
    DebugLog("Driver Removed------------------------");
}

void Link::DisplayChanged() {
    Load_MonitorList(Normalisation::Primary);
    report_.mainWindow().DisplayChanged();
}

void Link::StartCalib() {
    if (!driver_.IsDriverOpen()) {
        return;
    }
    queue_.AddToSendList(kRequestDeviceControl, static_cast<int32_t>(ControlFunction::CalibStart),
                         0, 0, {}, false);
}

void Link::StopCalib() {
    if (!driver_.IsDriverOpen()) {
        return;
    }
    queue_.AddToSendList(kRequestDeviceControl, static_cast<int32_t>(ControlFunction::CalibEnd), 0,
                         0, {}, false);
}

void Link::HoldQueueForApply(const std::function<void()>& letEventsRun) {
    // Nothing queued before the Apply goes out after it.
    queue_.KillTimer(kTimerSend);
    queue_.EmptySendList(letEventsRun);
    settings_.ActivateDevice();
}

void Link::ApplyComPort(const std::string& comListText) {
    const int port = search_.GetCurSettedPort(comListText);
    if (port > 0 && port != settings_.device().Port) {
        search_.Search(comListText);
        settings_.ActivateDevice();
    }
}

bool Link::ApplyTouchMode(int32_t touchMode) {
    if (!driver_.IsDriverOpen()) {
        return false;
    }
    queue_.StartTimer(kTimerSend, 500);
    if (touchMode == settings_.device().TouchMode) {
        return false;
    }
    settings_.SetTouchMode(touchMode);
    frames_.SendTouchMode(0);
    return true;
}

void Link::SaveAppliedSettings() {
    settings_.SaveDefaultSettings();
    settings_.TakeWorkingOptions();
    settings_.SaveDeviceSettings();
    // The driver takes up the new values on this request.
    StopCalib();
}

}  // namespace orv::utility
