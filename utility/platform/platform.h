// What the configuration utility asks of the system, declared once. Every function is one
// operation of the platform (one Win32 call, or its simulated twin); the rules of the utility live
// in utility/link/, never in a backend. Two backends: the real one (win32/) and the simulated
// desktop (sim/desktop/), where the utility's threads are simulated threads of an administrator
// process beside the driver.
//
// Handles are plain numbers, 0 meaning none (the utility's own convention: a handle of 0 is a
// handle that is not open). Registry results are the system's error codes (0 success).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::utility::platform {

using Handle = intptr_t;

// ---- Registry --------------------------------------------------------------------------------

enum class RegRoot { LocalMachine, CurrentUser };

inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorNoMoreItems = 259;

// Key access wanted by an open or create.
enum class RegAccess { Read, ReadWrite };

// ---- Control device and events ---------------------------------------------------------------

inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitTimeout = 258;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorBusy = 170;
inline constexpr uint32_t kErrorIoIncomplete = 996;
inline constexpr uint32_t kErrorIoPending = 997;
inline constexpr uint32_t kErrorOperationAborted = 995;

// ---- Window thread ---------------------------------------------------------------------------

// Messages the utility's main window receives.
inline constexpr uint32_t kWmTimer = 0x0113;
inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmDisplayChange = 0x007E;
inline constexpr uint32_t kWmClose = 0x0010;

// The window procedure: message, wParam, lParam; returns the message's result.
using WindowProc = std::function<intptr_t(uint32_t, uintptr_t, intptr_t)>;

// ---- System facts ----------------------------------------------------------------------------

inline constexpr uint32_t kPlatformWin32s = 0;
inline constexpr uint32_t kPlatformWindows = 1;  // Windows 9x
inline constexpr uint32_t kPlatformNt = 2;

struct OsVersion {
    uint32_t platformId = kPlatformNt;
    uint32_t major = 6;
    uint32_t minor = 2;
    uint32_t build = 9200;
    std::string servicePack;
};

// One display adapter as EnumDisplayDevices gives it.
inline constexpr uint32_t kDisplayAttachedToDesktop = 0x00000001;
inline constexpr uint32_t kDisplayPrimaryDevice = 0x00000004;
inline constexpr uint32_t kDisplayMirroringDriver = 0x00000008;
inline constexpr uint32_t kDisplayActive = 0x00000001;  // of a monitor

struct DisplayDevice {
    std::string name;         // \\.\DISPLAY1
    std::string description;  // the adapter's (or the monitor's) description
    uint32_t stateFlags = 0;
};

struct DisplayMode {
    int32_t x = 0;  // position on the desktop
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct MonitorInfo {
    Rect monitor;
    Rect work;
};

// The user's mouse settings: GetSystemMetrics indexes, SystemParametersInfo actions and flags.
inline constexpr int kSmCxDoubleClk = 36;
inline constexpr int kSmCyDoubleClk = 37;
inline constexpr uint32_t kSpiSetDoubleClkWidth = 0x001D;
inline constexpr uint32_t kSpiSetDoubleClkHeight = 0x001E;
inline constexpr uint32_t kSpiSetDoubleClickTime = 0x0020;
inline constexpr uint32_t kSpiSetCursors = 0x0057;
inline constexpr uint32_t kSpifUpdateIniFile = 0x01;  // into the user's profile
inline constexpr uint32_t kSpifSendChange = 0x02;     // and told to every window

// Message box buttons and answers, numbered as the system numbers them.
inline constexpr uint32_t kMbOk = 0x00;
inline constexpr uint32_t kMbYesNo = 0x04;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// ---- Touch security, the button window and the tray

// Language ids (GetUserDefaultUILanguage): the string table holds English and Korean texts.
inline constexpr uint16_t kLangEnglishUs = 0x0409;
inline constexpr uint16_t kLangKoreanKorea = 0x0412;

// The open-file dialog (GetOpenFileName, explorer style). Filters as "Text|*.ext|Text|*.ext".
struct OpenFileDialog {
    std::string title;
    std::string filter;
    int filterIndex = 1;  // 1-based
    uint32_t bufferChars = 1024;
    bool multiSelect = false;
};

// The mouse messages a notification-area icon reports.
inline constexpr uint32_t kWmLButtonUp = 0x0202;
inline constexpr uint32_t kWmRButtonUp = 0x0205;
// The message a tray icon's notifications arrive with at the window that owns it.
inline constexpr uint32_t kWmTrayNotify = 0x8000 + 0x131;  // WM_APP + 0x131

class Platform {
public:
    virtual ~Platform() = default;

    // ---- Registry (RegCreateKeyEx, RegOpenKeyEx, RegQueryValueEx, RegSetValueEx,
    //      RegDeleteValue, RegEnumValue, RegCloseKey, RegDeleteKey)
    virtual long RegCreateKey(RegRoot root, const std::string& path, Handle* key) = 0;
    virtual long RegOpenKey(RegRoot root, const std::string& path, RegAccess access,
                            Handle* key) = 0;
    virtual long RegQueryValue(Handle key, const std::string& name, uint32_t* type,
                               std::vector<uint8_t>* data) = 0;
    virtual long RegSetValue(Handle key, const std::string& name, uint32_t type,
                             const std::vector<uint8_t>& data) = 0;
    virtual long RegDeleteValue(Handle key, const std::string& name) = 0;
    // The index-th value: its data (the name is not needed by the utility).
    virtual long RegEnumValue(Handle key, uint32_t index, uint32_t* type,
                              std::vector<uint8_t>* data) = 0;
    virtual long RegCloseKey(Handle key) = 0;
    virtual long RegDeleteKey(RegRoot root, const std::string& path) = 0;

    // ---- Files (GetPrivateProfileString, GetFileAttributes, CreateFile)
    // The folder the program was started from, without a trailing backslash, and its name
    // without ".exe".
    virtual std::string AppFolder() = 0;
    virtual std::string ProgramName() = 0;
    virtual std::string IniRead(const std::string& file, const std::string& section,
                                const std::string& key) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual void CreateEmptyFile(const std::string& path) = 0;

    // ---- Control device (CreateFile, DeviceIoControl, ReadFile, GetOverlappedResult, CancelIo,
    //      CloseHandle, GetLastError)
    virtual Handle CreateFile(const std::string& path, bool overlapped) = 0;
    virtual bool DeviceIoControl(Handle device, uint32_t code, const std::vector<uint8_t>& input,
                                 uint32_t outputLength, uint32_t* returned) = 0;
    // Starts an overlapped read whose completion sets `event`; FALSE with kErrorIoPending while
    // it runs.
    virtual bool ReadFile(Handle device, uint32_t length, Handle event) = 0;
    // The outcome of the handle's read: its bytes into *data; with wait false, FALSE with
    // kErrorIoIncomplete while it runs.
    virtual bool GetOverlappedResult(Handle device, std::vector<uint8_t>* data, bool wait) = 0;
    virtual bool CancelIo(Handle device) = 0;
    virtual bool CloseHandle(Handle handle) = 0;
    virtual uint32_t GetLastError() = 0;

    // ---- Events (CreateEvent, SetEvent, WaitForSingleObject)
    virtual Handle CreateEvent(bool manualReset, bool initialState) = 0;
    virtual bool SetEvent(Handle event) = 0;
    virtual uint32_t WaitForSingleObject(Handle event, uint32_t milliseconds) = 0;

    // ---- Threads (CreateThread, ResumeThread, SuspendThread, TerminateThread, GetThreadPriority,
    //      SetThreadPriority, Sleep, GetTickCount)
    virtual Handle CreateThread(std::function<void()> body, bool suspended, uint32_t* id) = 0;
    virtual bool ResumeThread(Handle thread) = 0;
    virtual bool SuspendThread(Handle thread) = 0;
    virtual bool TerminateThread(Handle thread) = 0;
    virtual int GetThreadPriority(Handle thread) = 0;
    virtual bool SetThreadPriority(Handle thread, int priority) = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    virtual uint32_t GetTickCount() = 0;

    // ---- Window thread (CreateWindow, FindWindow, RegisterWindowMessage, SendMessage,
    //      PostMessage, SetTimer, KillTimer, PeekMessage loop, GetMessage loop, window
    //      subclassing)
    // The calling thread becomes the window thread; the main window gets `caption`.
    virtual Handle CreateMainWindow(const std::string& caption, WindowProc proc) = 0;
    virtual Handle FindWindow(const std::string& caption) = 0;
    // The window procedure in force; `proc` replaces it (subclassing) and the old one is
    // returned.
    virtual WindowProc SetWindowProc(Handle window, WindowProc proc) = 0;
    virtual uint32_t RegisterWindowMessage(const std::string& name) = 0;
    // Synchronous: returns once the window thread has handled it.
    virtual intptr_t SendMessage(Handle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) = 0;
    virtual bool PostMessage(Handle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) = 0;
    virtual bool SetTimer(Handle window, uintptr_t id, uint32_t milliseconds) = 0;
    virtual bool KillTimer(Handle window, uintptr_t id) = 0;
    // Lets every pending window event run, then returns.
    virtual void DoEvents() = 0;
    // Runs the window thread's message loop until PostQuitMessage.
    virtual void RunMessageLoop() = 0;
    // A nested message loop (a modal window's): runs messages until `done` holds after one;
    // false when the quit message came first (it then ends the loops around it too).
    virtual bool RunModalLoop(const std::function<bool()>& done) = 0;
    virtual void PostQuitMessage(int code) = 0;
    // Window state of the main window.
    virtual void ShowWindow(Handle window, bool visible, bool minimised) = 0;

    // ---- System facts (GetVersionEx, EnumDisplayDevices, EnumDisplaySettingsEx,
    //      MonitorFromPoint + GetMonitorInfo, GetSystemMetrics)
    virtual bool GetVersion(OsVersion* version) = 0;
    // The index-th adapter (adapter empty), or the index-th monitor of an adapter.
    virtual bool EnumDisplayDevices(const std::string& adapter, uint32_t index,
                                    DisplayDevice* device) = 0;
    virtual bool EnumDisplaySettings(const std::string& adapter, bool registry,
                                     DisplayMode* mode) = 0;
    virtual bool MonitorFromPoint(int32_t x, int32_t y, MonitorInfo* info) = 0;
    virtual int MonitorCount() = 0;
    // The virtual desktop's width and height in pixels.
    virtual int VirtualScreenWidth() = 0;
    virtual int VirtualScreenHeight() = 0;

    // ---- The user's mouse settings (GetDoubleClickTime, GetSystemMetrics, SetDoubleClickTime,
    //      SystemParametersInfo with an integer parameter, LoadCursor of the arrow)
    virtual uint32_t GetDoubleClickTime() = 0;
    // kSmCxDoubleClk, kSmCyDoubleClk (0 for an index the utility does not use).
    virtual int GetSystemMetrics(int index) = 0;
    virtual bool SetDoubleClickTime(uint32_t milliseconds) = 0;
    // kSpiSetDoubleClickTime, kSpiSetDoubleClkWidth, kSpiSetDoubleClkHeight with the value in
    // `param`; kSpiSetCursors (param 0) reloads the pointers from the user's scheme.
    virtual bool SystemParametersInfo(uint32_t action, uint32_t param, uint32_t flags) = 0;
    // The system's arrow pointer as the user's scheme gives it; 0 when it cannot be loaded.
    virtual Handle LoadArrowCursor() = 0;

    // ---- Processes, COM ports, message boxes, the trace sink, the end
    // Running programs' file names (CreateToolhelp32Snapshot, Process32First/Next).
    virtual std::vector<std::string> ProcessSnapshot() = 0;
    // CreateFile of "\\.\COMn" without sharing: 0 and the system error when it cannot be opened.
    virtual Handle OpenComPortExclusive(int port, uint32_t* error) = 0;
    virtual int MessageBox(const std::string& text, const std::string& title, uint32_t flags) = 0;
    // One step of the mouse pointer's display count (ShowCursor): the pointer shows while the
    // count is 0 or more. Returns the new count.
    virtual int ShowCursor(bool show) = 0;
    // The program's own resource of a type and number (FindResource, LoadResource,
    // SizeofResource, LockResource): false with GetLastError's code when it is not there.
    virtual bool LoadResource(const std::string& type, int id, std::vector<uint8_t>* data) = 0;
    // Where the utility's trace lines go (OutputDebugString; the product keeps nothing).
    virtual void DebugOutput(const std::string& text, long code) = 0;
    // ---- Touch security, the button window and the tray (LoadString, GetOpenFileName,
    //      Shell_NotifyIcon)
    // The text `id` of the program's string table in the user-interface language (English when
    // the table has none in it), UTF-8; empty when there is no such text.
    virtual std::string LoadString(uint32_t id) = 0;
    // What the dialog wrote into its buffer: one full path, or with multiple selection the folder
    // and then each name, each followed by a NUL; none when the user cancelled.
    virtual std::optional<std::string> GetOpenFileName(const OpenFileDialog& dialog) = 0;
    // The notification-area icon with its tip; `notify` runs on the window thread with the
    // mouse message of each click on it. False when the system refused it.
    virtual bool AddTrayIcon(const std::string& tip, std::function<void(uint32_t)> notify) = 0;
    virtual bool DeleteTrayIcon() = 0;

    // Ends the process at once (ExitProcess): it does not return.
    [[noreturn]] virtual void ExitProcess(int code) = 0;
};

}  // namespace orv::utility::platform
