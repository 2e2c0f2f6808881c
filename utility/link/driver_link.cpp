#include "utility/link/driver_link.h"

#include <algorithm>

#include "orv/control_codes.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

using platform::Handle;

namespace {

constexpr uint32_t kReadSliceMs = 300;
constexpr uint32_t kHandshakeMs = 15000;

}  // namespace

DriverLink::DriverLink(platform::Platform& system, Client& client)
    : sys_(system), client_(client) {}

void DriverLink::DebugLog(const std::string& text, long code) {
    sys_.DebugOutput(text, code);
}

bool DriverLink::OpenControlDevice(const std::string& deviceName) {
    const std::string path = "\\\\.\\" + deviceName;
    readHandle_ = sys_.CreateFile(path, true);
    if (readHandle_ == 0) {
        DebugLog("CreateFile is failed!(Invalid Handle) ", static_cast<long>(sys_.GetLastError()));
    } else {
        DebugLog("CreateFile is success.. ReadHandle " + std::to_string(readHandle_));
    }
    writeHandle_ = sys_.CreateFile(path, false);
    if (writeHandle_ == 0) {
        DebugLog("CreateFile is failed!(Invalid Handle) ", static_cast<long>(sys_.GetLastError()));
        if (readHandle_ != 0) {
            sys_.CloseHandle(readHandle_);
            readHandle_ = 0;
        }
        return false;
    }
    DebugLog("CreateFile is success.. WriteHandle " + std::to_string(writeHandle_));
    return true;
}

void DriverLink::CloseControlDevice() {
    if (readHandle_ != 0) {
        sys_.CloseHandle(readHandle_);
        readHandle_ = 0;
    }
    if (writeHandle_ != 0) {
        sys_.CloseHandle(writeHandle_);
        writeHandle_ = 0;
    }
}

int DriverLink::DeviceControl(int32_t ioctl, const std::vector<uint8_t>& input) {
    if (writeHandle_ == 0) {
        return 1;
    }
    const uint32_t code =
        CtlCode(kFileDeviceUnknown, static_cast<uint32_t>(ioctl), kMethodBuffered, kFileAnyAccess);
    uint32_t returned = 0;
    if (sys_.DeviceIoControl(writeHandle_, code, input, kRequestOutputSize, &returned)) {
        DebugLog("DeviceIoControl Success. cmd: " + Hex(input.empty() ? 0 : input[0]));
        return 0;
    }
    const uint32_t error = sys_.GetLastError();
    DebugLog("DeviceIoControl failed with error(Handle " + std::to_string(writeHandle_) + ")",
             static_cast<long>(error));
    return error == 0 ? -1 : static_cast<int>(error);
}

void DriverLink::Start_WaitEvent() {
    if (readEvent_ == 0) {
        readEvent_ = sys_.CreateEvent(false, false);
        if (readEvent_ == 0) {
            DebugLog("Create Event is failed", static_cast<long>(sys_.GetLastError()));
            return;
        }
        DebugLog("Created Read Event " + Hex(static_cast<uint32_t>(readEvent_)));
    }
    if (messageEvent_ == 0) {
        messageEvent_ = sys_.CreateEvent(false, false);
        if (messageEvent_ == 0) {
            DebugLog("Create Event is failed", static_cast<long>(sys_.GetLastError()));
            return;
        }
        DebugLog("Created Message Event " + Hex(static_cast<uint32_t>(messageEvent_)));
    }
}

void DriverLink::CloseWaitEvents() {
    if (readEvent_ != 0) {
        sys_.CloseHandle(readEvent_);
        readEvent_ = 0;
    }
    if (messageEvent_ != 0) {
        sys_.CloseHandle(messageEvent_);
        messageEvent_ = 0;
    }
}

void DriverLink::HookMessages(Handle window) {
    mainWindow_ = window;
    messageNumber_ = sys_.RegisterWindowMessage(kMessageName);
    ownProc_ = sys_.SetWindowProc(mainWindow_,
                                  [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
                                      return MainWndProc(message, wParam, lParam);
                                  });
}

void DriverLink::UnhookMessages() {
    if (ownProc_) {
        sys_.SetWindowProc(mainWindow_, ownProc_);
        ownProc_ = nullptr;
    }
    messageNumber_ = 0;
}

intptr_t DriverLink::MainWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (messageNumber_ != 0 && message == messageNumber_) {
        GetRecvedData(static_cast<intptr_t>(wParam), lParam);
    } else if (message == platform::kWmDisplayChange) {
        client_.DisplayChanged();
    }
    return ownProc_ ? ownProc_(message, wParam, lParam) : 0;
}

void DriverLink::StartListen() {
    if (readerObject_ && reader_ != 0) {
        return;
    }
    readerObject_ = true;
    // The reader runs at once; the priority asked for (0) is not applied.
    reader_ = sys_.CreateThread([this] { ReadThreadProc(); }, false, &readerId_);
    DebugLog("Thread Handle: " + std::to_string(reader_));
    DebugLog("Thread ID    : " + std::to_string(readerId_));
}

void DriverLink::StopListen() {
    DebugLog("StopListen Enter..");
    if (!readerObject_) {
        return;
    }
    Thread_Lock();
    ListenRun.store(false);
    Thread_UnLock();
    sys_.Sleep(100);
    KillListenThread();
    DebugLog("StopListen Exit..");
}

// Ends the reader without waiting for it: the reader may be inside a synchronous send to this
// very thread, and waiting for it there would never end.
void DriverLink::KillListenThread() {
    if (!readerObject_) {
        return;
    }
    if (reader_ != 0) {
        sys_.TerminateThread(reader_);
        sys_.CloseHandle(reader_);
        reader_ = 0;
    }
    readerObject_ = false;
}

void DriverLink::Thread_Lock() {
    if (!readerObject_ || reader_ == 0) {
        return;
    }
    sys_.SuspendThread(reader_);
    sys_.Sleep(10);
}

void DriverLink::Thread_UnLock() {
    if (!readerObject_ || reader_ == 0) {
        return;
    }
    sys_.ResumeThread(reader_);
    sys_.Sleep(10);
}

void DriverLink::ReadThreadProc() {
    ListenRun.store(true);
    std::vector<uint8_t> data;
    auto notify = [this](uintptr_t wParam, intptr_t lParam, bool post) {
        if (mainWindow_ <= 0 || messageNumber_ == 0) {
            return;
        }
        // On the reader's way out the notification is posted: the window thread may be ending
        // this thread and must not find it waiting inside a send.
        if (post) {
            sys_.PostMessage(mainWindow_, messageNumber_, wParam, lParam);
        } else {
            sys_.SendMessage(mainWindow_, messageNumber_, wParam, lParam);
        }
    };
    for (;;) {
        const Handle handle = readHandle_;
        if (handle == 0) {
            // Nothing to read on: wait a little rather than spin.
            sys_.Sleep(10);
            continue;
        }
        sys_.Sleep(0);
        bool completed = true;
        uint32_t code = 0;
        if (!sys_.ReadFile(handle, kRecvBufferSize, readEvent_)) {
            code = sys_.GetLastError();
            completed = code != platform::kErrorIoPending;
        }
        if (!completed) {
            while (sys_.WaitForSingleObject(readEvent_, kReadSliceMs) != platform::kWaitObject0) {
                if (ListenRun.load()) {
                    continue;
                }
                code = sys_.GetLastError();
                if (readHandle_ == 0) {
                    return;
                }
                sys_.CancelIo(readHandle_);
                notify(0, static_cast<intptr_t>(code), true);
                return;
            }
            code = 0;
            data.clear();
            if (!sys_.GetOverlappedResult(handle, &data, false)) {
                code = sys_.GetLastError();
            }
        } else if (code == 0) {
            // Completed at once: the outcome is there without waiting.
            data.clear();
            if (!sys_.GetOverlappedResult(handle, &data, false)) {
                code = sys_.GetLastError();
            }
        } else {
            // The read failed before it was under way: the handle cannot read any more (the
            // device is gone: after a removal the driver refuses every new read at once). Waiting
            // for a completion that never comes would leave the link dead, and reading again would
            // spin; the reader ends as on an aborted read, so the window reopens the driver.
            DebugLog("ReadFile failed", static_cast<long>(code));
            break;
        }
        if (data.empty()) {
            if (code == platform::kErrorOperationAborted) {
                break;
            }
            if (code != platform::kErrorBusy) {
                notify(0, static_cast<intptr_t>(code), false);
            }
            continue;
        }
        const size_t n = std::min(data.size(), kRecvBufferSize);
        std::copy(data.begin(), data.begin() + static_cast<ptrdiff_t>(n), RecvBuffer.begin());
        if (mainWindow_ > 0 && messageNumber_ != 0) {
            sys_.SendMessage(mainWindow_, messageNumber_, n, 0);
            sys_.WaitForSingleObject(messageEvent_, kHandshakeMs);
        }
    }
    // The driver ended the read as aborted: the device is gone or the handle closed.
    if (readHandle_ != 0) {
        sys_.CloseHandle(readHandle_);
        readHandle_ = 0;
    }
    if (writeHandle_ != 0) {
        sys_.CloseHandle(writeHandle_);
        writeHandle_ = 0;
    }
    notify(0, platform::kErrorOperationAborted, true);
}

void DriverLink::GetRecvedData(intptr_t wParam, intptr_t lParam) {
    client_.ReplyWaitEnded();
    if (wParam <= 0) {
        DebugLog("Status : 0x" + Hex(static_cast<uint32_t>(lParam)));
        if (lParam == platform::kErrorOperationAborted) {
            DebugLog("Surprise Removed  Msg 받음");
            client_.DriverRemoved();
        } else if (lParam == platform::kErrorBusy) {
            DebugLog("Read Interrupt is busy state.");
        } else {
            DebugLog("Read ZeroFrame .");
        }
        return;
    }
    const size_t n = std::min(static_cast<size_t>(wParam), kRecvBufferSize);
    Thread_Lock();
    std::vector<uint8_t> frame(RecvBuffer.begin(), RecvBuffer.begin() + static_cast<ptrdiff_t>(n));
    Thread_UnLock();
    sys_.Sleep(10);
    sys_.SetEvent(messageEvent_);
    DebugLog("GetRecvedData Length: " + std::to_string(n));
    client_.FrameArrived(std::move(frame));
}

}  // namespace orv::utility
