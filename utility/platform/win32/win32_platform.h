// The utility's platform on Windows: each function is one Win32 call (the ANSI forms, as the
// utility's texts are single-byte). The main window is a plain top-level window whose procedure
// hands every message to the utility's window procedure.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "utility/platform/platform.h"

namespace orv::utility::platform {

// A program whose main window is a form of its windows' backend. The platform's own main window
// then only carries the link's messages (its timers, its registered message, the display
// change): it has no caption and is never shown. The form's window takes the caption; the keys
// a second copy sends it reach the utility's window procedure too (`ForwardKeys`). Showing the
// main window and the message loop are the host's.
struct MainWindowHost {
    std::function<void(bool visible, bool minimised)> show;
    std::function<void()> doEvents;
    std::function<void()> run;  // until the program ends
};

class Win32Platform final : public Platform {
public:
    Win32Platform();
    explicit Win32Platform(MainWindowHost host);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    long RegCreateKey(RegRoot root, const std::string& path, Handle* key) override;
    long RegOpenKey(RegRoot root, const std::string& path, RegAccess access, Handle* key) override;
    long RegQueryValue(Handle key, const std::string& name, uint32_t* type,
                       std::vector<uint8_t>* data) override;
    long RegSetValue(Handle key, const std::string& name, uint32_t type,
                     const std::vector<uint8_t>& data) override;
    long RegDeleteValue(Handle key, const std::string& name) override;
    long RegEnumValue(Handle key, uint32_t index, uint32_t* type,
                      std::vector<uint8_t>* data) override;
    long RegCloseKey(Handle key) override;
    long RegDeleteKey(RegRoot root, const std::string& path) override;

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

    Handle CreateMainWindow(const std::string& caption, WindowProc proc) override;
    Handle FindWindow(const std::string& caption) override;
    WindowProc SetWindowProc(Handle window, WindowProc proc) override;
    uint32_t RegisterWindowMessage(const std::string& name) override;
    intptr_t SendMessage(Handle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) override;
    bool PostMessage(Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool SetTimer(Handle window, uintptr_t id, uint32_t milliseconds) override;
    bool KillTimer(Handle window, uintptr_t id) override;
    void DoEvents() override;
    void RunMessageLoop() override;
    bool RunModalLoop(const std::function<bool()>& done) override;
    void PostQuitMessage(int code) override;
    void ShowWindow(Handle window, bool visible, bool minimised) override;

    bool GetVersion(OsVersion* version) override;
    bool EnumDisplayDevices(const std::string& adapter, uint32_t index,
                            DisplayDevice* device) override;
    bool EnumDisplaySettings(const std::string& adapter, bool registry, DisplayMode* mode) override;
    bool MonitorFromPoint(int32_t x, int32_t y, MonitorInfo* info) override;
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
    void DebugOutput(const std::string& text, long code) override;
    [[noreturn]] void ExitProcess(int code) override;

    std::string LoadString(uint32_t id) override;
    std::optional<std::string> GetOpenFileName(const OpenFileDialog& dialog) override;
    bool AddTrayIcon(const std::string& tip, std::function<void(uint32_t)> notify) override;
    bool DeleteTrayIcon() override;

    // The window procedure of the main window's class.
    intptr_t Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Key-down messages sent to `window` (the form that shows the main window) go to the
    // utility's window procedure as well.
    void ForwardKeys(Handle window);
    intptr_t PreviousProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    struct Overlapped;

private:
    std::mutex lock_;
    MainWindowHost host_;
    intptr_t previousProc_ = 0;
    WindowProc proc_;
    Handle window_ = 0;
    std::function<void(uint32_t)> trayNotify_;
    bool trayIcon_ = false;
    // The overlapped record of each handle opened for overlapped I/O, with its read buffer.
    std::map<Handle, std::unique_ptr<Overlapped>> overlapped_;
};

}  // namespace orv::utility::platform
