// One process of the simulated desktop as the utility's platform: an administrator process whose
// threads are simulated threads on the kernel's clock, whose control-device handles go through
// the control-device client to the real driver core, and whose main window has a message queue
// with timers that behave as Windows runs them (a timer message only when the queue is empty,
// never two of one timer pending, intervals below 10 ms raised to 10 ms, expiry on the clock
// tick in force).
//
// Threads are held and ended cooperatively: a held or ended thread stops at its next call into
// this platform (every wait of it wakes for that), which is where the utility's threads spend
// their time.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "driver/kernel/kernel.h"
#include "sim/client/control_client.h"
#include "sim/desktop/desktop.h"
#include "utility/platform/platform.h"

namespace orv::sim {

class SimPlatform final : public utility::platform::Platform {
public:
    using Handle = utility::platform::Handle;

    SimPlatform(Desktop& desktop, std::string programName = "OrvantaSr2");
    ~SimPlatform() override;
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;

    // Runs `main` as the process's first thread; when it returns the process ends (exit 0).
    void Start(std::function<void()> main);
    // Host context: ends the process from outside (its threads end, its handles close).
    void Kill();
    bool ended() const { return ended_.load(); }
    // Host context: posts a message to the main window (0 when there is none).
    bool PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam);
    Handle mainWindow() const { return mainWindow_; }

    // ---- What the forms ask of the window thread (DesktopWindowThread), on the main window's
    //      queue beside the window procedure's own messages and timers.
    // Any context: work for the window thread, after what is queued now; false without a main
    // window or once the process ended.
    bool PostTask(std::function<void()> task);
    // Window thread: a timer whose messages run `tick` (same rules as SetTimer); 0 without a main
    // window.
    uintptr_t StartTaskTimer(uint32_t milliseconds, std::function<void()> tick);
    void StopTaskTimer(uintptr_t id);
    // Window thread: a nested message loop that runs until `done` holds after a message; false
    // when the quit message ended it first (the quit then ends the outer loops too).
    bool RunNestedLoop(const std::function<bool()>& done);
    // The window thread's message loops now running, the outermost included.
    int loopDepth() const { return loopDepth_.load(); }
    // Whether the window thread waits in a message loop for its next message.
    bool waitingForInput() const { return waitingForInput_.load(); }
    Kernel& kernel() { return kernel_; }

    // ---- Platform
    long RegCreateKey(utility::platform::RegRoot root, const std::string& path,
                      Handle* key) override;
    long RegOpenKey(utility::platform::RegRoot root, const std::string& path,
                    utility::platform::RegAccess access, Handle* key) override;
    long RegQueryValue(Handle key, const std::string& name, uint32_t* type,
                       std::vector<uint8_t>* data) override;
    long RegSetValue(Handle key, const std::string& name, uint32_t type,
                     const std::vector<uint8_t>& data) override;
    long RegDeleteValue(Handle key, const std::string& name) override;
    long RegEnumValue(Handle key, uint32_t index, uint32_t* type,
                      std::vector<uint8_t>* data) override;
    long RegCloseKey(Handle key) override;
    long RegDeleteKey(utility::platform::RegRoot root, const std::string& path) override;

    std::string AppFolder() override;
    std::string ProgramName() override;
    std::string IniRead(const std::string& file, const std::string& section,
                        const std::string& key) override;
    bool FileExists(const std::string& path) override;
    void CreateEmptyFile(const std::string& path) override;

    Handle CreateFile(const std::string& path, bool overlapped) override;
    bool DeviceIoControl(Handle device, uint32_t code, const std::vector<uint8_t>& input,
                         uint32_t outputLength, uint32_t* returned) override;
    bool ReadFile(Handle device, uint32_t length, Handle event) override;
    bool GetOverlappedResult(Handle device, std::vector<uint8_t>* data, bool wait) override;
    bool CancelIo(Handle device) override;
    bool CloseHandle(Handle handle) override;
    uint32_t GetLastError() override;

    Handle CreateEvent(bool manualReset, bool initialState) override;
    bool SetEvent(Handle event) override;
    uint32_t WaitForSingleObject(Handle event, uint32_t milliseconds) override;

    Handle CreateThread(std::function<void()> body, bool suspended, uint32_t* id) override;
    bool ResumeThread(Handle thread) override;
    bool SuspendThread(Handle thread) override;
    bool TerminateThread(Handle thread) override;
    int GetThreadPriority(Handle thread) override;
    bool SetThreadPriority(Handle thread, int priority) override;
    void Sleep(uint32_t milliseconds) override;
    uint32_t GetTickCount() override;

    Handle CreateMainWindow(const std::string& caption,
                            utility::platform::WindowProc proc) override;
    Handle FindWindow(const std::string& caption) override;
    utility::platform::WindowProc SetWindowProc(Handle window,
                                                utility::platform::WindowProc proc) override;
    uint32_t RegisterWindowMessage(const std::string& name) override;
    intptr_t SendMessage(Handle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) override;
    bool PostMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool SetTimer(Handle window, uintptr_t id, uint32_t milliseconds) override;
    bool KillTimer(Handle window, uintptr_t id) override;
    void DoEvents() override;
    void RunMessageLoop() override;
    bool RunModalLoop(const std::function<bool()>& done) override { return RunNestedLoop(done); }
    void PostQuitMessage(int code) override;
    void ShowWindow(Handle window, bool visible, bool minimised) override;

    bool GetVersion(utility::platform::OsVersion* version) override;
    bool EnumDisplayDevices(const std::string& adapter, uint32_t index,
                            utility::platform::DisplayDevice* device) override;
    bool EnumDisplaySettings(const std::string& adapter, bool registry,
                             utility::platform::DisplayMode* mode) override;
    bool MonitorFromPoint(int32_t x, int32_t y, utility::platform::MonitorInfo* info) override;
    int MonitorCount() override;
    int VirtualScreenWidth() override;
    int VirtualScreenHeight() override;
    uint32_t GetDoubleClickTime() override;
    int GetSystemMetrics(int index) override;
    bool SetDoubleClickTime(uint32_t milliseconds) override;
    bool SystemParametersInfo(uint32_t action, uint32_t param, uint32_t flags) override;
    Handle LoadArrowCursor() override;

    std::vector<std::string> ProcessSnapshot() override;
    Handle OpenComPortExclusive(int port, uint32_t* error) override;
    int MessageBox(const std::string& text, const std::string& title, uint32_t flags) override;
    int ShowCursor(bool show) override;
    bool LoadResource(const std::string& type, int id, std::vector<uint8_t>* data) override;
    // The mouse pointer's display count (0: shown).
    int cursorCount() const { return cursorCount_; }
    void DebugOutput(const std::string& text, long code) override;
    [[noreturn]] void ExitProcess(int code) override;

    // ---- The shell: language, the open-file dialog, the tray icon (shell_parts.cpp).
    std::string LoadString(uint32_t id) override;
    std::optional<std::string> GetOpenFileName(
        const utility::platform::OpenFileDialog& dialog) override;
    bool AddTrayIcon(const std::string& tip, std::function<void(uint32_t)> notify) override;
    bool DeleteTrayIcon() override;
    // Host context: a click on the tray icon (kWmLButtonUp or kWmRButtonUp); false when the
    // process shows none.
    bool ClickTray(uint32_t mouseMessage);
    // The icon's tip while it is shown.
    std::optional<std::string> trayIcon() const;
    // The dialogs the program opened, their titles.
    std::vector<std::string> fileDialogs() const;

    // A kernel event that host events may still set after the platform is gone.
    struct EventBox;
    struct ThreadBox;
    struct Window;

private:
    struct KeyEntry {
        std::string path;  // full path with the root's name
    };
    struct FileEntry {
        ControlClient::Handle client = 0;
        bool overlapped = false;
        std::shared_ptr<EventBox> readEvent;
    };
    struct Message {
        uint32_t message = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
        std::function<void()> task;  // posted work of the forms, run instead of the procedure
        struct Reply;
        std::shared_ptr<Reply> reply;  // a sent message: its caller waits for this
    };

    Handle NewHandle();
    void SetLastError(uint32_t error);
    // Waits for `event` (null: only for the time) as the calling thread of this process: wakes
    // for a hold or the end of the thread. True when the event was signalled.
    bool Block(EventBox* event, int64_t timeoutMs);
    // Where a held thread stops and an ended one leaves.
    void Checkpoint();
    ThreadBox* Self() const;
    std::string KeyPath(utility::platform::RegRoot root, const std::string& path) const;
    bool IsWindowThread() const;
    // Window thread: handles what is pending (sent messages, posted ones, due timers); with
    // `block`, waits for something first. False once the quit message was taken.
    bool Pump(bool block, bool all);
    intptr_t Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void WakeWindowAt(Time at);
    void EndThreads();
    // A new double-click setting in force, written to the user's profile with `profileValue`.
    void ChangeDoubleClick(DoubleClickSettings settings, uint32_t flags,
                           const std::string& profileValue, uint32_t profileNumber);

    Desktop& desktop_;
    Kernel& kernel_;
    std::string programName_;
    ControlClient client_;

    mutable std::mutex lock_;
    Handle next_ = 0x100;
    std::map<Handle, KeyEntry> keys_;
    std::map<Handle, FileEntry> files_;
    std::map<Handle, std::shared_ptr<EventBox>> events_;
    std::map<Handle, std::shared_ptr<ThreadBox>> threads_;
    std::vector<std::shared_ptr<ThreadBox>> every_;  // every thread, also closed ones
    std::map<std::string, uint32_t> messageNames_;
    std::atomic<bool> ended_{false};

    Handle mainWindow_ = 0;
    std::shared_ptr<Window> window_;
    int cursorCount_ = 0;
    uintptr_t nextTaskTimer_ = 0x10000;  // above the ids the window procedure uses
    std::atomic<int> loopDepth_{0};
    std::atomic<bool> waitingForInput_{false};

    // The shell's state (shell_parts.cpp).
    std::optional<std::string> trayTip_;
    std::function<void(uint32_t)> trayNotify_;
    std::vector<std::string> fileDialogs_;
};

}  // namespace orv::sim
