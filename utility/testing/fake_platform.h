// A stand-in for the system under a window alone (window_world.h): it answers what the
// calibration screen and the sensor windows ask (message boxes, the pointer's display count, the
// digit font, the settings key) and records it. The control device "opens" so that requests get
// queued; nothing is sent anywhere. Its one monitor is 1920 x 1080 unless a test gives another.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "utility/platform/platform.h"
#include "utility/resources/digit_font.h"

namespace orv::utility::testing {

// Almost every call answers at once with a fixed result, so code under test runs straight through
// without waiting, threads or messages. What a test can read back is the public lists, the cursor
// count and the DWORD map; what it sets beforehand is the monitor size and the missing font. Calls
// that create something draw their handle from one counter, so a registry key, a file, an event
// and a window of the same instance never share a number. Only registry handles are remembered,
// with their paths, because a later write needs the path to name its entry.
class FakePlatform final : public platform::Platform {
public:
    using Handle = platform::Handle;

    struct Message {
        std::string text;
        std::string title;
        uint32_t flags = 0;
    };
    // The boxes in the order they were asked for; each was already answered when it was added.
    std::vector<Message> messages;
    std::vector<std::string> log;
    std::map<std::string, uint32_t> dwords;  // "Mode1\CalibX0"
    // The running display count of ShowCursor: it starts at 0, one hide makes it -1 and the
    // matching show brings it back to 0, so a test can check that the calls balance.
    int cursorCount = 0;
    // Set it before the font is loaded: LoadResource looks at it on each call and keeps nothing
    // from earlier ones.
    bool fontMissing = false;
    // The monitor the display enumeration reports (none when its width is 0).
    int monitorWidth = 1920;
    int monitorHeight = 1080;

    long RegCreateKey(platform::RegRoot, const std::string& path, Handle* key) override {
        return OpenKey(path, key);
    }
    // Opening succeeds for a path that was never created, so a caller never meets a missing key
    // here, only missing values.
    long RegOpenKey(platform::RegRoot, const std::string& path, platform::RegAccess,
                    Handle* key) override {
        return OpenKey(path, key);
    }
    // Values written through RegSetValue are not found either: they can be seen in the DWORD map
    // only. Both outputs are left untouched.
    long RegQueryValue(Handle, const std::string&, uint32_t*, std::vector<uint8_t>*) override {
        return platform::kErrorFileNotFound;
    }
    long RegSetValue(Handle key, const std::string& name, uint32_t type,
                     const std::vector<uint8_t>& data) override {
        // Other types, and a DWORD whose data is not 4 bytes long, are dropped while the caller
        // still gets success.
        if (type == platform::kRegDword && data.size() == 4) {
            const std::string path = keys_[key];
            // Only the last part of the path names the entry, so a key ending in "\Mode1" and the
            // value "CalibX0" give "Mode1\CalibX0", and keys with the same last part share
            // entries. Without a backslash, rfind gives npos, adding 1 wraps to 0 and the whole
            // path is kept.
            const std::string set = path.substr(path.rfind('\\') + 1);
            // The bytes are little-endian: 80 07 00 00 (hex) gives 0x780, which is 1920. Each byte
            // is widened to unsigned before the shift, so a top byte of 0x80 or more does not
            // shift into an int's sign bit.
            dwords[set + "\\" + name] = uint32_t{data[0]} | (uint32_t{data[1]} << 8) |
                                        (uint32_t{data[2]} << 16) | (uint32_t{data[3]} << 24);
        }
        return 0;
    }
    long RegDeleteValue(Handle, const std::string&) override { return 0; }
    // The first index already ends the enumeration, whatever has been written.
    long RegEnumValue(Handle, uint32_t, uint32_t*, std::vector<uint8_t>*) override {
        return platform::kErrorNoMoreItems;
    }
    // Forgets only the path behind this handle; DWORDs recorded through it stay, and other handles
    // to the same path keep working.
    long RegCloseKey(Handle key) override {
        keys_.erase(key);
        return 0;
    }
    long RegDeleteKey(platform::RegRoot, const std::string&) override { return 0; }

    std::string AppFolder() override { return "C:\\Program Files\\Orvanta"; }
    std::string ProgramName() override { return "OrvantaSr2"; }
    std::string IniRead(const std::string&, const std::string&, const std::string&) override {
        return "";
    }
    bool FileExists(const std::string&) override { return false; }
    void CreateEmptyFile(const std::string&) override {}

    Handle CreateFile(const std::string&, bool) override { return ++next_; }
    // Success with 0 bytes returned, for every control code. The input is not kept, so what was
    // sent has to be checked before this level, in the caller's queue.
    bool DeviceIoControl(Handle, uint32_t, const std::vector<uint8_t>&, uint32_t,
                         uint32_t* returned) override {
        *returned = 0;
        return true;
    }
    bool ReadFile(Handle, uint32_t, Handle) override { return false; }
    bool GetOverlappedResult(Handle, std::vector<uint8_t>*, bool) override { return false; }
    bool CancelIo(Handle) override { return true; }
    bool CloseHandle(Handle) override { return true; }
    // Stays 0 until LoadResource fails, and keeps that error afterwards: no later success clears
    // it, and the other calls that return false do not set it.
    uint32_t GetLastError() override { return lastError_; }

    Handle CreateEvent(bool, bool) override { return ++next_; }
    bool SetEvent(Handle) override { return true; }
    // Times out at once, even after SetEvent on the same handle, so no test hangs here, but none
    // can see an event signalled either.
    uint32_t WaitForSingleObject(Handle, uint32_t) override { return platform::kWaitTimeout; }

    // The function is dropped and never runs, not even after ResumeThread; the caller only gets a
    // handle and the id 1.
    Handle CreateThread(std::function<void()>, bool, uint32_t* id) override {
        *id = 1;
        return ++next_;
    }
    bool ResumeThread(Handle) override { return true; }
    bool SuspendThread(Handle) override { return true; }
    bool TerminateThread(Handle) override { return true; }
    int GetThreadPriority(Handle) override { return 0; }
    bool SetThreadPriority(Handle, int) override { return true; }
    void Sleep(uint32_t) override {}
    // The clock stands still, so the time between two readings is always 0.
    uint32_t GetTickCount() override { return 1000; }

    Handle CreateMainWindow(const std::string&, platform::WindowProc) override { return ++next_; }
    Handle FindWindow(const std::string&) override { return 0; }
    platform::WindowProc SetWindowProc(Handle, platform::WindowProc proc) override { return proc; }
    uint32_t RegisterWindowMessage(const std::string&) override { return 0xC000; }
    intptr_t SendMessage(Handle, uint32_t, uintptr_t, intptr_t) override { return 0; }
    bool PostMessage(Handle, uint32_t, uintptr_t, intptr_t) override { return true; }
    bool SetTimer(Handle, uintptr_t, uint32_t) override { return true; }
    bool KillTimer(Handle, uintptr_t) override { return true; }
    void DoEvents() override {}
    void RunMessageLoop() override {}
    // Returns without calling the condition, so a modal window's loop ends before it handles
    // anything.
    bool RunModalLoop(const std::function<bool()>&) override { return false; }
    void PostQuitMessage(int) override {}
    void ShowWindow(Handle, bool, bool) override {}

    bool GetVersion(platform::OsVersion* version) override {
        *version = platform::OsVersion{};
        return true;
    }
    bool EnumDisplayDevices(const std::string& adapter, uint32_t index,
                            platform::DisplayDevice* device) override;
    bool EnumDisplaySettings(const std::string& adapter, bool,
                             platform::DisplayMode* mode) override;
    // Without a monitor to enumerate, the point still lies on a primary monitor of 1024 x 768.
    bool MonitorFromPoint(int32_t, int32_t, platform::MonitorInfo* info) override {
        info->monitor = monitorWidth > 0 ? platform::Rect{0, 0, monitorWidth, monitorHeight}
                                         : platform::Rect{0, 0, 1024, 768};
        // The work area equals the whole monitor: no taskbar is taken off.
        info->work = info->monitor;
        return true;
    }
    int MonitorCount() override { return monitorWidth > 0 ? 1 : 0; }
    // Does not follow the monitor fields: with monitorWidth set to 1280 the virtual screen is
    // still 1920 wide.
    int VirtualScreenWidth() override { return 1920; }
    int VirtualScreenHeight() override { return 1080; }

    uint32_t GetDoubleClickTime() override { return 500; }
    int GetSystemMetrics(int) override { return 4; }
    bool SetDoubleClickTime(uint32_t) override { return true; }
    bool SystemParametersInfo(uint32_t, uint32_t, uint32_t) override { return true; }
    Handle LoadArrowCursor() override { return ++next_; }

    std::vector<std::string> ProcessSnapshot() override { return {}; }
    Handle OpenComPortExclusive(int, uint32_t* error) override {
        *error = 0;
        return ++next_;
    }
    // Answers OK whatever buttons the flags ask for, so a branch behind another answer is not
    // reached through this class.
    int MessageBox(const std::string& text, const std::string& title, uint32_t flags) override {
        messages.push_back(Message{text, title, flags});
        return platform::kIdOk;
    }
    int ShowCursor(bool show) override {
        cursorCount += show ? 1 : -1;
        return cursorCount;
    }
    bool LoadResource(const std::string& type, int id, std::vector<uint8_t>* data) override {
        // The type is compared by its text. On a mismatch or a missing font the caller's buffer
        // keeps what it held; on success it is replaced by a copy of all 4096 bytes.
        if (fontMissing || type != resources::kDigitFontType || id != resources::kDigitFontId) {
            lastError_ = 1813;
            return false;
        }
        data->assign(resources::kDigitFont.begin(), resources::kDigitFont.end());
        return true;
    }
    void DebugOutput(const std::string& text, long) override { log.push_back(text); }
    std::string LoadString(uint32_t) override { return {}; }
    std::optional<std::string> GetOpenFileName(const platform::OpenFileDialog&) override {
        return {};
    }
    bool AddTrayIcon(const std::string&, std::function<void(uint32_t)>) override { return true; }
    bool DeleteTrayIcon() override { return true; }
    // The function must not return, and aborting ends the whole test process, so reaching it
    // cannot go unnoticed.
    [[noreturn]] void ExitProcess(int) override { std::abort(); }

private:
    static constexpr char kDisplay[] = "\\\\.\\DISPLAY1";

    // Each open gets its own handle, even for a path that is open already, so closing one leaves
    // the other's path in place.
    long OpenKey(const std::string& path, Handle* key) {
        *key = ++next_;
        keys_[*key] = path;
        return 0;
    }

    // Raised before it is handed out: the first handle is 0x101, and 0 stays free to mean none, as
    // in FindWindow.
    Handle next_ = 0x100;
    uint32_t lastError_ = 0;
    std::map<Handle, std::string> keys_;
};

// Serves both steps of the Windows enumeration: an empty adapter name lists adapters, any other
// name lists that adapter's monitors. Only index 0 exists, so a loop gets one entry and stops at
// index 1. The name itself is not checked. Being defined in a header outside the class, it needs
// the inline to be included from several sources.
inline bool FakePlatform::EnumDisplayDevices(const std::string& adapter, uint32_t index,
                                             platform::DisplayDevice* device) {
    if (monitorWidth <= 0 || index != 0) {
        return false;
    }
    if (adapter.empty()) {
        *device = {kDisplay, "Display Adapter",
                   platform::kDisplayAttachedToDesktop | platform::kDisplayPrimaryDevice};
    } else {
        *device = {kDisplay, "Monitor", platform::kDisplayActive};
    }
    return true;
}

// The mode is filled in even without a monitor; only the result tells whether it counts. The
// adapter name is ignored.
inline bool FakePlatform::EnumDisplaySettings(const std::string&, bool,
                                              platform::DisplayMode* mode) {
    *mode = {0, 0, monitorWidth, monitorHeight, 32};
    return monitorWidth > 0;
}

}  // namespace orv::utility::testing
