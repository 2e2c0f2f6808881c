// The utility's end of the driver's control device: two handles (one for requests, one for an
// overlapped read), the reader thread that keeps that read pending and hands each completed read
// to the window thread with a registered message sent synchronously plus a hand-shake event, the
// device-control call of a request, and the window procedure put in front of the program's
// window that receives the reader's messages.
//
// Threads: everything runs on the window thread except ReadThreadProc, the reader, which shares
// with it only RecvBuffer (guarded by the hand-shake: the reader waits for the Message Event
// before it reads again), ListenRun and the two handles (which the reader closes on its way out
// after an aborted read).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utility/platform/platform.h"

namespace orv::utility {

inline constexpr char kMessageName[] = "RXTP50MsgName";
inline constexpr size_t kRecvBufferSize = 2305;
inline constexpr uint32_t kRequestOutputSize = 101;

class DriverLink {
public:
    // What the driver link hands on to the link that composes it (on the window thread).
    class Client {
    public:
        virtual ~Client() = default;
        // The reader's message arrived: no reply is awaited any more.
        virtual void ReplyWaitEnded() = 0;
        // One frame the reader read, copied out of the receive buffer.
        virtual void FrameArrived(std::vector<uint8_t> frame) = 0;
        // The reader ended on an aborted read: the device is gone or the handle closed.
        virtual void DriverRemoved() = 0;
        // The system's display-change notification reached the program's window.
        virtual void DisplayChanged() = 0;
    };

    DriverLink(platform::Platform& system, Client& client);
    DriverLink(const DriverLink&) = delete;
    DriverLink& operator=(const DriverLink&) = delete;

    bool OpenControlDevice(const std::string& deviceName);
    void CloseControlDevice();
    bool IsDriverOpen() const { return writeHandle_ != 0; }
    // The control-device request of function `ioctl` with `input` on the write handle: 0 on
    // success, 1 when the driver is not open, else the system's error code (-1 for none).
    int DeviceControl(int32_t ioctl, const std::vector<uint8_t>& input);

    void Start_WaitEvent();
    void CloseWaitEvents();
    bool HasReadEvent() const { return readEvent_ != 0; }

    // The program's window and the registered message of the reader.
    void HookMessages(platform::Handle window);
    void UnhookMessages();
    bool MessagesHooked() const { return messageNumber_ != 0; }
    intptr_t MainWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // On the window thread, for each notification of the reader.
    void GetRecvedData(intptr_t wParam, intptr_t lParam);

    void StartListen();
    void StopListen();
    void KillListenThread();
    void Thread_Lock();
    void Thread_UnLock();
    bool readerRunning() const { return reader_ != 0; }
    platform::Handle writeHandle() const { return writeHandle_; }

private:
    void ReadThreadProc();
    void DebugLog(const std::string& text, long code = -1);

    platform::Platform& sys_;
    Client& client_;
    // Closed by the reader on its way out, read by the window thread.
    std::atomic<platform::Handle> readHandle_{0};
    std::atomic<platform::Handle> writeHandle_{0};
    platform::Handle readEvent_ = 0;
    platform::Handle messageEvent_ = 0;
    std::vector<uint8_t> RecvBuffer = std::vector<uint8_t>(kRecvBufferSize, 0);
    std::atomic<bool> ListenRun{false};
    platform::Handle mainWindow_ = 0;
    uint32_t messageNumber_ = 0;
    platform::WindowProc ownProc_;
    bool readerObject_ = false;
    platform::Handle reader_ = 0;
    uint32_t readerId_ = 0;
};

}  // namespace orv::utility
