/*
 * Carries out the utility's platform calls with Win32, passing system handles around as integers
 * with 0 for none. Window messages come back through a process-wide pointer to the platform
 * object: the window procedure calls Dispatch, which copies the current handler under the lock and
 * runs it after letting go. Overlapped reads need a fixed order: CreateFile with the overlapped
 * flag, ReadFile, GetOverlappedResult, and CloseHandle last, which frees the read's buffer. When a
 * host is given, its functions take over showing the main window, the message loop and event
 * pumping; without one, the Win32 calls here do that work.
 */
#include "utility/platform/win32/win32_platform.h"

#include <windows.h>
// After windows.h.
#include <tlhelp32.h>
// The common dialogs and the shell's notification area.
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

// The platform's operations carry the names of the Win32 functions they stand for; the header's
// macros that pick the ANSI or wide form would rename them here.
#undef CreateEvent
#undef CreateFile
#undef EnumDisplayDevices
#undef EnumDisplaySettings
#undef FindWindow
#undef GetOpenFileName
#undef LoadString
#undef LoadCursor
#undef SystemParametersInfo
#undef MessageBox
#undef PostMessage
#undef RegCreateKey
#undef RegDeleteKey
#undef RegDeleteValue
#undef RegEnumValue
#undef RegOpenKey
#undef RegQueryValue
#undef RegSetValue
#undef RegisterWindowMessage
#undef SendMessage

namespace orv::utility::platform {

namespace {

constexpr char kWindowClass[] = "OrvantaSr2Main";

// T is the type pointed to, not the handle type: HWND__ for an HWND, HKEY__ for an HKEY, void for
// a plain HANDLE. Of is the way back, and a null pointer becomes 0.
template <typename T>
T* As(Handle handle) {
    return reinterpret_cast<T*>(handle);
}

template <typename T>
Handle Of(T* pointer) {
    return reinterpret_cast<Handle>(pointer);
}

HKEY RootKey(RegRoot root) {
    return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Window procedures are plain functions with no object of their own, so they find the platform
// here. The constructors set it and the destructor clears it, so one platform object should live
// at a time.
Win32Platform* g_platform = nullptr;

// Gives each message of the main window to Dispatch first, then decides whether the system's
// default handling follows.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_platform == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    const intptr_t result = g_platform->Dispatch(message, wParam, lParam);
    // The utility decides what a close request does, and answers its registered messages; every
    // other message also gets the system's default handling.
    if (message == WM_CLOSE || message >= 0xC000) {
        // The default handling of WM_CLOSE would destroy the window, so it must not run. Numbers
        // from 0xC000 up are those that RegisterWindowMessage hands out, and their sender gets the
        // handler's own answer.
        return result;
    }
    // The handler's result is dropped here, so for these messages a handler can watch but not
    // change the answer.
    return DefWindowProcA(window, message, wParam, lParam);
}

// Put in front of the procedure of the form that shows the main window: a second copy's key
// reaches the utility's window procedure, then the form.
LRESULT CALLBACK ForwardingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_platform == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Only key presses are passed on, and the utility's answer is ignored: the form's own
    // procedure still gets the message below.
    if (message == WM_KEYDOWN) {
        g_platform->Dispatch(message, wParam, lParam);
    }
    return g_platform->PreviousProc(window, message, wParam, lParam);
}

// Takes ownership of the function that CreateThread put on the heap and frees it when the body
// returns.
DWORD WINAPI ThreadStart(LPVOID parameter) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
    (*body)();
    return 0;
}

}  // namespace

// The state of one device's read. The system writes into both members while the read is pending,
// so they must neither move nor be freed until it ends. There is one per device, hence one read at
// a time.
struct Win32Platform::Overlapped {
    OVERLAPPED record{};
    std::vector<uint8_t> buffer;
};

Win32Platform::Win32Platform() {
    g_platform = this;
}

// Each of the host's functions is tested before use, so a host may leave some empty and get the
// Win32 behaviour for those.
Win32Platform::Win32Platform(MainWindowHost host) : host_(std::move(host)) {
    g_platform = this;
}

// Swaps in ForwardingProc and keeps the old procedure for PreviousProc. Call it once: a second
// call on the same window would store ForwardingProc as its own predecessor, and each message
// would then recurse without end.
void Win32Platform::ForwardKeys(Handle window) {
    previousProc_ = SetWindowLongPtrW(As<HWND__>(window), GWLP_WNDPROC,
                                      reinterpret_cast<LONG_PTR>(&ForwardingProc));
}

intptr_t Win32Platform::PreviousProc(void* window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam) {
    // The stored value may be a system token and not a real function address, so it has to go
    // through CallWindowProcW and can't be called directly.
    return CallWindowProcW(reinterpret_cast<WNDPROC>(previousProc_), static_cast<HWND>(window),
                           message, wParam, lParam);
}

Win32Platform::~Win32Platform() {
    // Messages that arrive after this get the default handling and no longer reach the destroyed
    // object.
    g_platform = nullptr;
}

// ---- Registry ------------------------------------------------------------------------------

long Win32Platform::RegCreateKey(RegRoot root, const std::string& path, Handle* key) {
    // Stays null when the call fails, so the caller's key becomes 0 and not an old value.
    HKEY opened = nullptr;
    const LSTATUS result =
        RegCreateKeyExA(RootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &opened, nullptr);
    *key = Of(opened);
    return result;
}

long Win32Platform::RegOpenKey(RegRoot root, const std::string& path, RegAccess access,
                               Handle* key) {
    HKEY opened = nullptr;
    // Anything but Read asks for both reading and writing, so the open can fail with access denied
    // where a read would succeed.
    const REGSAM sam = access == RegAccess::Read ? KEY_READ : KEY_READ | KEY_WRITE;
    const LSTATUS result = RegOpenKeyExA(RootKey(root), path.c_str(), 0, sam, &opened);
    *key = Of(opened);
    return result;
}

// Asks twice: first for the size alone, then for the data into a buffer of that size.
long Win32Platform::RegQueryValue(Handle key, const std::string& name, uint32_t* type,
                                  std::vector<uint8_t>* data) {
    DWORD kind = 0;
    DWORD size = 0;
    LSTATUS result =
        RegQueryValueExA(As<HKEY__>(key), name.c_str(), nullptr, &kind, nullptr, &size);
    // On this early failure the caller's type and data keep their old contents.
    if (result != ERROR_SUCCESS) {
        return result;
    }
    data->assign(size, 0);
    result = RegQueryValueExA(As<HKEY__>(key), name.c_str(), nullptr, &kind, data->data(), &size);
    // The second call reports the size again, so the buffer follows what was really delivered.
    data->resize(size);
    *type = kind;
    return result;
}

long Win32Platform::RegSetValue(Handle key, const std::string& name, uint32_t type,
                                const std::vector<uint8_t>& data) {
    // The bytes are stored as given. For text the caller must include the final NUL, so "COM3" is
    // five bytes.
    return RegSetValueExA(As<HKEY__>(key), name.c_str(), 0, type, data.data(),
                          static_cast<DWORD>(data.size()));
}

long Win32Platform::RegDeleteValue(Handle key, const std::string& name) {
    return RegDeleteValueA(As<HKEY__>(key), name.c_str());
}

// Returns the type and data of the value at an index, but not its name. Deleting values while
// counting up shifts the later indexes.
long Win32Platform::RegEnumValue(Handle key, uint32_t index, uint32_t* type,
                                 std::vector<uint8_t>* data) {
    char name[256];
    DWORD nameLength = sizeof name;
    DWORD kind = 0;
    // The room is fixed at 256 bytes, unlike in RegQueryValue. A longer value ends with the
    // system's more-data error and empty data.
    data->assign(256, 0);
    DWORD size = static_cast<DWORD>(data->size());
    const LSTATUS result = RegEnumValueA(As<HKEY__>(key), index, name, &nameLength, nullptr, &kind,
                                         data->data(), &size);
    // Cut to the real size, or to nothing on failure, so the zero padding never reaches the
    // caller.
    data->resize(result == ERROR_SUCCESS ? size : 0);
    *type = kind;
    return result;
}

long Win32Platform::RegCloseKey(Handle key) {
    // The leading :: picks the system function. Without it the method would call itself, and the
    // same holds for the other methods that share a name with their Win32 function.
    return ::RegCloseKey(As<HKEY__>(key));
}

long Win32Platform::RegDeleteKey(RegRoot root, const std::string& path) {
    // The system refuses to delete a key that still has subkeys, so those must go first.
    return RegDeleteKeyA(RootKey(root), path.c_str());
}

// ---- Files ---------------------------------------------------------------------------------

std::string Win32Platform::AppFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string full = path;
    // Cuts at the last backslash and leaves it out: "C:\App\tool.exe" gives "C:\App", so callers
    // add their own separator.
    return full.substr(0, full.rfind('\\'));
}

std::string Win32Platform::ProgramName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name = path;
    // With no backslash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    name = name.substr(name.rfind('\\') + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "tool.exe" gives "tool", "a.b.exe" gives "a.b".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Win32Platform::IniRead(const std::string& file, const std::string& section,
                                   const std::string& key) {
    // Room for 1023 characters and the NUL; a longer value is cut off there.
    char text[1024] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", text, sizeof text, file.c_str());
    return text;
}

bool Win32Platform::FileExists(const std::string& path) {
    // True for folders as well as files.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Win32Platform::CreateEmptyFile(const std::string& path) {
    // CREATE_NEW fails when the file exists, so existing contents are never emptied. That failure,
    // like any other, is not reported.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
}

// ---- Control device ------------------------------------------------------------------------

Handle Win32Platform::CreateFile(const std::string& path, bool overlapped) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The system marks failure with -1, not null. It is turned into 0 here so that callers can
        // test all handles the same way.
        return 0;
    }
    if (overlapped) {
        std::lock_guard<std::mutex> held(lock_);
        // Only devices opened this way get a record, and ReadFile and GetOverlappedResult refuse
        // the others. A fresh record also replaces one left under a reused handle value.
        overlapped_[Of(file)] = std::make_unique<Overlapped>();
    }
    return Of(file);
}

// Sends a control code and waits for it. The output bytes are thrown away; the caller learns only
// how many there were.
bool Win32Platform::DeviceIoControl(Handle device, uint32_t code, const std::vector<uint8_t>& input,
                                    uint32_t outputLength, uint32_t* returned) {
    std::vector<uint8_t> output(outputLength, 0);
    std::vector<uint8_t> in = input;
    DWORD bytes = 0;
    const BOOL ok = ::DeviceIoControl(As<void>(device), code, in.empty() ? nullptr : in.data(),
                                      static_cast<DWORD>(in.size()), output.data(), outputLength,
                                      &bytes, nullptr);
    if (returned != nullptr) {
        *returned = bytes;
    }
    return ok != FALSE;
}

// Starts a read and usually returns before it is done. False with the last error ERROR_IO_PENDING
// therefore means that the read is under way; the event is set when it completes, and
// GetOverlappedResult then fetches the bytes.
bool Win32Platform::ReadFile(Handle device, uint32_t length, Handle event) {
    Overlapped* record = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = overlapped_.find(device);
        if (found == overlapped_.end()) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // The lock covers only the lookup. The record is a separate heap object, so its address
        // holds when other devices are added or removed, but this device must stay open while the
        // pointer is in use.
        record = found->second.get();
    }
    // The record and buffer are reused, so the device's previous read must have ended before this
    // point.
    record->record = OVERLAPPED{};
    record->record.hEvent = As<void>(event);
    record->buffer.assign(length, 0);
    DWORD bytes = 0;
    return ::ReadFile(As<void>(device), record->buffer.data(), length, &bytes, &record->record) !=
           FALSE;
}

bool Win32Platform::GetOverlappedResult(Handle device, std::vector<uint8_t>* data, bool wait) {
    Overlapped* record = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = overlapped_.find(device);
        if (found == overlapped_.end()) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        record = found->second.get();
    }
    DWORD bytes = 0;
    // Without waiting, a read still in progress gives false with ERROR_IO_INCOMPLETE, and the
    // caller can ask again later.
    const BOOL ok =
        ::GetOverlappedResult(As<void>(device), &record->record, &bytes, wait ? TRUE : FALSE);
    // The buffer has the length asked for, the data only what arrived: a 64-byte read that got 5
    // bytes gives 5. On failure the range is empty and the data is cleared.
    data->assign(record->buffer.begin(),
                 record->buffer.begin() + (ok ? static_cast<ptrdiff_t>(bytes) : 0));
    return ok != FALSE;
}

bool Win32Platform::CancelIo(Handle device) {
    // Cancels only the requests that the calling thread itself started, so it belongs on the
    // thread that called ReadFile.
    return ::CancelIo(As<void>(device)) != FALSE;
}

bool Win32Platform::CloseHandle(Handle handle) {
    {
        std::lock_guard<std::mutex> held(lock_);
        // Events and threads have no record, so for them this does nothing. For a device it frees
        // the read buffer, so a pending read must be finished or cancelled first.
        overlapped_.erase(handle);
    }
    return ::CloseHandle(As<void>(handle)) != FALSE;
}

uint32_t Win32Platform::GetLastError() {
    // The value is per thread and later calls can overwrite it, so read it right after the failure
    // and on the same thread.
    return ::GetLastError();
}

// ---- Events and threads --------------------------------------------------------------------

Handle Win32Platform::CreateEvent(bool manualReset, bool initialState) {
    return Of(
        CreateEventA(nullptr, manualReset ? TRUE : FALSE, initialState ? TRUE : FALSE, nullptr));
}

bool Win32Platform::SetEvent(Handle event) {
    return ::SetEvent(As<void>(event)) != FALSE;
}

uint32_t Win32Platform::WaitForSingleObject(Handle event, uint32_t milliseconds) {
    return ::WaitForSingleObject(As<void>(event), milliseconds);
}

// Returns a handle that the caller must close; closing it does not end the thread.
Handle Win32Platform::CreateThread(std::function<void()> body, bool suspended, uint32_t* id) {
    // The function goes to the heap because the new thread can start after this call has returned.
    // ThreadStart deletes it.
    auto* start = new std::function<void()>(std::move(body));
    DWORD threadId = 0;
    HANDLE thread =
        ::CreateThread(nullptr, 0, ThreadStart, start, suspended ? CREATE_SUSPENDED : 0, &threadId);
    if (thread == nullptr) {
        // No thread will run ThreadStart, so the function has to be freed here.
        delete start;
        return 0;
    }
    if (id != nullptr) {
        *id = threadId;
    }
    return Of(thread);
}

bool Win32Platform::ResumeThread(Handle thread) {
    // The system returns the earlier suspend count, and -1 on failure, so 0 is a success too.
    // Suspends add up: after two of them, one resume leaves the thread held.
    return ::ResumeThread(As<void>(thread)) != static_cast<DWORD>(-1);
}

bool Win32Platform::SuspendThread(Handle thread) {
    return ::SuspendThread(As<void>(thread)) != static_cast<DWORD>(-1);
}

bool Win32Platform::TerminateThread(Handle thread) {
    // The thread stops wherever it stands. Its destructors don't run, and a lock it holds stays
    // held.
    return ::TerminateThread(As<void>(thread), 0) != FALSE;
}

int Win32Platform::GetThreadPriority(Handle thread) {
    const int priority = ::GetThreadPriority(As<void>(thread));
    // A failure reads as 0, which is also the normal priority, so callers can't tell the two
    // apart.
    return priority == THREAD_PRIORITY_ERROR_RETURN ? 0 : priority;
}

bool Win32Platform::SetThreadPriority(Handle thread, int priority) {
    return ::SetThreadPriority(As<void>(thread), priority) != FALSE;
}

void Win32Platform::Sleep(uint32_t milliseconds) {
    ::Sleep(milliseconds);
}

uint32_t Win32Platform::GetTickCount() {
    // The count wraps to 0 after about 49.7 days. Compare times by unsigned subtraction, which
    // stays right across the wrap.
    return ::GetTickCount();
}

// ---- Window thread -------------------------------------------------------------------------

Handle Win32Platform::CreateMainWindow(const std::string& caption, WindowProc proc) {
    {
        // The handler must be in place before the window exists, because the system sends it
        // messages during its creation.
        std::lock_guard<std::mutex> held(lock_);
        proc_ = std::move(proc);
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // The result is ignored: when a second window is made the class is already registered, and
    // creating the window still works.
    RegisterClassExA(&windowClass);
    // With a host, the form that shows the main window has the caption.
    HWND window = CreateWindowExA(
        0, kWindowClass, host_.show ? "" : caption.c_str(),
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MINIMIZE, CW_USEDEFAULT,
        CW_USEDEFAULT, 517, 424, nullptr, nullptr, windowClass.hInstance, nullptr);
    // Set only after creation, so it is not yet valid while the handler gets the first messages.
    // It is 0 when creation failed.
    window_ = Of(window);
    return window_;
}

Handle Win32Platform::FindWindow(const std::string& caption) {
    // With no class given, the caption is matched against the top-level windows of all programs,
    // which is how another running copy can be found.
    return Of(FindWindowA(nullptr, caption.c_str()));
}

// Installs a new handler and returns the old one, so the caller can chain to it or put it back. A
// window other than the main one changes nothing and gives an empty function.
WindowProc Win32Platform::SetWindowProc(Handle window, WindowProc proc) {
    std::lock_guard<std::mutex> held(lock_);
    if (window != window_) {
        return nullptr;
    }
    std::swap(proc_, proc);
    return proc;
}

// Routes tray notifications to their own callback and all other messages to the window's handler.
intptr_t Win32Platform::Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kWmTrayNotify) {
        // The tray icon's notification: the mouse message in lParam.
        std::function<void(uint32_t)> notify;
        {
            std::lock_guard<std::mutex> held(lock_);
            notify = trayNotify_;
        }
        // Called with the lock released, so the callback may itself use methods that take the
        // lock. The copy also stays valid if the callback is replaced meanwhile.
        if (notify) {
            notify(static_cast<uint32_t>(lParam));
        }
        return 0;
    }
    WindowProc proc;
    {
        std::lock_guard<std::mutex> held(lock_);
        proc = proc_;
    }
    // The handler runs outside the lock for the same reason: it may call SetWindowProc or close a
    // device. With no handler the answer is 0.
    return proc ? proc(message, wParam, lParam) : 0;
}

uint32_t Win32Platform::RegisterWindowMessage(const std::string& name) {
    // Programs that register the same name get the same number for the session, so two copies can
    // talk to each other.
    return RegisterWindowMessageA(name.c_str());
}

intptr_t Win32Platform::SendMessage(Handle window, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam) {
    // Waits for the answer; a window of another thread must be handling messages, or this call
    // hangs with it.
    return SendMessageA(As<HWND__>(window), message, wParam, lParam);
}

bool Win32Platform::PostMessage(Handle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) {
    return PostMessageA(As<HWND__>(window), message, wParam, lParam) != FALSE;
}

bool Win32Platform::SetTimer(Handle window, uintptr_t id, uint32_t milliseconds) {
    // With no callback function, the ticks arrive as timer messages at the window procedure. Using
    // an id again restarts that timer.
    return ::SetTimer(As<HWND__>(window), id, milliseconds, nullptr) != 0;
}

bool Win32Platform::KillTimer(Handle window, uintptr_t id) {
    return ::KillTimer(As<HWND__>(window), id) != FALSE;
}

// Handles what is in the queue now and returns when it is empty, without waiting for more.
void Win32Platform::DoEvents() {
    if (host_.doEvents) {
        host_.doEvents();
        return;
    }
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Taking the quit message out of the queue would hide it from the loop around this one, so
        // it is posted again.
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32Platform::RunMessageLoop() {
    if (host_.run) {
        host_.run();
        return;
    }
    MSG message;
    // Zero is the quit message and -1 an error; both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Runs messages until the condition holds, and returns false when a quit came first. The condition
// is tested before each fetch, so one that already holds handles no message. The fetch blocks, so
// a change made outside a message is noticed only after the next message.
bool Win32Platform::RunModalLoop(const std::function<bool()>& done) {
    MSG message;
    while (!done()) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The quit message ends the loops around this one as well.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

void Win32Platform::PostQuitMessage(int code) {
    ::PostQuitMessage(code);
}

void Win32Platform::ShowWindow(Handle window, bool visible, bool minimised) {
    // The host shows only the main window; other windows go straight to the system.
    if (host_.show && window == window_) {
        host_.show(visible, minimised);
        return;
    }
    ::ShowWindow(As<HWND__>(window),
                 !visible ? SW_HIDE : (minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL));
}

// ---- System facts --------------------------------------------------------------------------

bool Win32Platform::GetVersion(OsVersion* version) {
    OSVERSIONINFOA info{};
    // The system reads this size to learn which form of the record it was given, and fails without
    // it. The display and monitor records below need theirs for the same reason.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) {
        return false;
    }
    version->platformId = info.dwPlatformId;
    version->major = info.dwMajorVersion;
    version->minor = info.dwMinorVersion;
    version->build = info.dwBuildNumber;
    version->servicePack = info.szCSDVersion;
    return true;
}

bool Win32Platform::EnumDisplayDevices(const std::string& adapter, uint32_t index,
                                       DisplayDevice* device) {
    DISPLAY_DEVICEA info{};
    info.cb = sizeof info;
    // An empty adapter name lists the adapters themselves; a name lists the monitors on that
    // adapter. Callers count the index up from 0 until the result is false.
    if (!EnumDisplayDevicesA(adapter.empty() ? nullptr : adapter.c_str(), index, &info, 0)) {
        return false;
    }
    device->name = info.DeviceName;
    device->description = info.DeviceString;
    device->stateFlags = info.StateFlags;
    return true;
}

bool Win32Platform::EnumDisplaySettings(const std::string& adapter, bool registry,
                                        DisplayMode* mode) {
    DEVMODEA info{};
    info.dmSize = sizeof info;
    // Chooses between the mode saved in the registry and the one in use now; the two can differ
    // after a temporary change.
    if (!EnumDisplaySettingsExA(
            adapter.c_str(), registry ? ENUM_REGISTRY_SETTINGS : ENUM_CURRENT_SETTINGS, &info, 0)) {
        return false;
    }
    // The position is in desktop coordinates, so it can be negative for a screen left of or above
    // the primary one.
    mode->x = info.dmPosition.x;
    mode->y = info.dmPosition.y;
    mode->width = static_cast<int32_t>(info.dmPelsWidth);
    mode->height = static_cast<int32_t>(info.dmPelsHeight);
    mode->bitsPerPixel = static_cast<int32_t>(info.dmBitsPerPel);
    return true;
}

bool Win32Platform::MonitorFromPoint(int32_t x, int32_t y, MonitorInfo* info) {
    // A point outside all monitors gives null, and so false, instead of the nearest monitor.
    HMONITOR monitor = ::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL);
    MONITORINFO data{};
    data.cbSize = sizeof data;
    if (monitor == nullptr || !GetMonitorInfoA(monitor, &data)) {
        return false;
    }
    info->monitor = {data.rcMonitor.left, data.rcMonitor.top, data.rcMonitor.right,
                     data.rcMonitor.bottom};
    info->work = {data.rcWork.left, data.rcWork.top, data.rcWork.right, data.rcWork.bottom};
    return true;
}

int Win32Platform::MonitorCount() {
    // This is the class's own GetSystemMetrics, which passes the index on to the system.
    return GetSystemMetrics(SM_CMONITORS);
}

int Win32Platform::VirtualScreenWidth() {
    return GetSystemMetrics(SM_CXVIRTUALSCREEN);
}

int Win32Platform::VirtualScreenHeight() {
    return GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

uint32_t Win32Platform::GetDoubleClickTime() {
    return ::GetDoubleClickTime();
}

int Win32Platform::GetSystemMetrics(int index) {
    return ::GetSystemMetrics(index);
}

bool Win32Platform::SetDoubleClickTime(uint32_t milliseconds) {
    return ::SetDoubleClickTime(milliseconds) != FALSE;
}

bool Win32Platform::SystemParametersInfo(uint32_t action, uint32_t param, uint32_t flags) {
    // The pointer argument is always null, so only actions that take their value in `param` work
    // here, not those that fill in or read a record.
    return SystemParametersInfoA(action, param, nullptr, flags) != FALSE;
}

Handle Win32Platform::LoadArrowCursor() {
    // A shared system cursor, which must not be destroyed.
    return reinterpret_cast<Handle>(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));  // IDC_ARROW
}

// ---- Processes, COM ports, message boxes, the end ------------------------------------------

std::vector<std::string> Win32Platform::ProcessSnapshot() {
    // Stays empty when the snapshot fails, so an empty list does not prove that no process is
    // running.
    std::vector<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return names;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        char name[MAX_PATH] = {};
        // The names are taken wide and turned into code page text; characters that the page lacks
        // are replaced.
        WideCharToMultiByte(CP_ACP, 0, entry.szExeFile, -1, name, sizeof name, nullptr, nullptr);
        names.emplace_back(name);
    }
    ::CloseHandle(snapshot);
    return names;
}

Handle Win32Platform::OpenComPortExclusive(int port, uint32_t* error) {
    // The device prefix is needed for ports above 9: port 10 becomes "\\.\COM10", while a plain
    // "COM10" would be taken for a file name.
    const std::string path = "\\\\.\\COM" + std::to_string(port);
    // The sharing mode is 0, so the open fails while another program has the port, and others are
    // kept out until this handle is closed.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = ::GetLastError();
        return 0;
    }
    *error = 0;
    return Of(file);
}

namespace {

// Texts written in the program are UTF-8 (the Korean ones too); the system's wide forms show them
// whatever the code page.
std::wstring Wide(const std::string& text, UINT codePage = CP_UTF8) {
    // The conversion reports 0 for empty input, the same as for an error, so empty text is
    // answered first.
    if (text.empty()) {
        return {};
    }
    // The first call only measures. The length is passed explicitly, so NULs inside the text are
    // kept and none is added.
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

// The platform's file names are single-byte text of the system's code page, as the process
// snapshot gives them.
std::string Narrow(const wchar_t* text, std::size_t length) {
    if (length == 0) {
        return {};
    }
    // Counts by length and not up to a NUL, because a multiple file choice has NULs between its
    // parts.
    const int size = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

}  // namespace

int Win32Platform::MessageBox(const std::string& text, const std::string& title, uint32_t flags) {
    // The main window is the owner, so it is disabled while the box is open.
    return MessageBoxW(As<HWND__>(window_), Wide(text).c_str(), Wide(title).c_str(), flags);
}

std::string Win32Platform::LoadString(uint32_t id) {
    // The block of 16 strings that holds `id`, in the user-interface language's primary
    // language, else in English.
    HMODULE module = GetModuleHandleW(nullptr);
    // Blocks count from 1 and hold 16 ids each: for 205, 205 / 16 + 1 is block 13, and 205 % 16 is
    // entry 13 in it.
    const auto block = MAKEINTRESOURCEW(id / 16 + 1);
    const WORD wanted = MAKELANGID(PRIMARYLANGID(GetUserDefaultUILanguage()), SUBLANG_DEFAULT);
    HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6), block, wanted);  // RT_STRING
    if (found == nullptr) {
        found = FindResourceExW(module, MAKEINTRESOURCEW(6), block,
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    }
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const auto* text =
        static_cast<const WCHAR*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (text == nullptr) {
        return "";
    }
    // Each string of the block: its length, then its characters.
    for (uint32_t i = 0; i < id % 16; ++i) {
        // An unused entry is a single zero, so the step is then just 1; this is what keeps the
        // count of entries right.
        text += 1 + *text;
    }
    const int length = *text;
    // The block exists but has no text for this id.
    if (length == 0) {
        return "";
    }
    // The entry has no NUL at its end, so its length must be given.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text + 1, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text + 1, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::optional<std::string> Win32Platform::GetOpenFileName(const OpenFileDialog& dialog) {
    // "Text|*.ext|..." becomes the dialog's NUL-separated pairs ending in two NULs.
    std::wstring filter = Wide(dialog.filter);
    for (wchar_t& c : filter) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    filter.append(2, L'\0');
    const std::wstring title = Wide(dialog.title);
    // One character more than the dialog is told about, so a NUL remains behind whatever it
    // writes.
    std::wstring buffer(dialog.bufferChars + 1, L'\0');
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = GetActiveWindow();
    open.lpstrFilter = filter.c_str();
    open.nFilterIndex = static_cast<DWORD>(dialog.filterIndex);
    open.lpstrFile = buffer.data();
    open.nMaxFile = dialog.bufferChars;
    open.lpstrTitle = title.c_str();
    open.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (dialog.multiSelect ? OFN_ALLOWMULTISELECT : 0);
    // Cancelling and failing, for example when the chosen names don't fit the buffer, both give no
    // value.
    if (!GetOpenFileNameW(&open)) {
        return std::nullopt;
    }
    // One path, or the folder and the names: the text up to the two NULs that end it.
    std::size_t end = 0;
    // A single NUL only separates the parts, so the search goes on to the first pair. `end` is
    // then the length without the pair.
    while (end + 1 < buffer.size() && !(buffer[end] == L'\0' && buffer[end + 1] == L'\0')) {
        ++end;
    }
    std::string result = Narrow(buffer.data(), end);
    // A NUL inside means a folder with names. One more is added so that the last name ends in a
    // NUL like the others: folder, NUL, name, NUL. A single path stays as it is.
    if (result.find('\0') != std::string::npos) {
        result += '\0';
    }
    return result;
}

bool Win32Platform::AddTrayIcon(const std::string& tip, std::function<void(uint32_t)> notify) {
    {
        std::lock_guard<std::mutex> held(lock_);
        // Stored before the icon is added, so that the first mouse message already finds its
        // receiver.
        trayNotify_ = std::move(notify);
    }
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = As<HWND__>(window_);
    // The window and this number together identify the icon; DeleteTrayIcon must use the same
    // pair.
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kWmTrayNotify;
    data.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    // When the program has no icon numbered 1, the system's standard one stands in.
    if (data.hIcon == nullptr) {
        data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    }
    // At most 63 characters and the NUL, as the icon record of the older shells holds them.
    const std::wstring text = Wide(tip).substr(0, 63);
    // The record starts as zeros, so the character after the copied text is already the NUL.
    std::copy(text.begin(), text.end(), data.szTip);
    trayIcon_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    return trayIcon_;
}

bool Win32Platform::DeleteTrayIcon() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = As<HWND__>(window_);
    data.uID = 1;
    const bool deleted = Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
    // Cleared even when the system refuses the deletion. The callback stays stored.
    trayIcon_ = false;
    return deleted;
}

int Win32Platform::ShowCursor(bool show) {
    // Returns the new value of a counter, not a state: the pointer shows while it is 0 or more, so
    // each hide needs its own show.
    return ::ShowCursor(show ? TRUE : FALSE);
}

// Copies a resource of the running program, found by type name and number. On failure the caller's
// data is left unchanged.
bool Win32Platform::LoadResource(const std::string& type, int id, std::vector<uint8_t>* data) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type.c_str());
    if (found == nullptr) {
        return false;
    }
    HGLOBAL loaded = ::LoadResource(nullptr, found);
    const DWORD size = SizeofResource(nullptr, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return false;
    }
    const auto* first = static_cast<const uint8_t*>(bytes);
    // The resource's memory belongs to the program image and is only read here, so there is
    // nothing to free.
    data->assign(first, first + size);
    return true;
}

void Win32Platform::DebugOutput(const std::string& /*text*/, long /*code*/) {
    // The product keeps no trace.
}

// Ends the process without unwinding the stack, so destructors of the callers' local objects don't
// run.
void Win32Platform::ExitProcess(int code) {
    ::ExitProcess(static_cast<UINT>(code));
}

}  // namespace orv::utility::platform
