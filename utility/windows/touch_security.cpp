// The inspection cycle of touch security and the stored program list.
#include "utility/windows/touch_security.h"

#include <exception>

#include "orv/registry_values.h"
#include "utility/forms/control.h"
#include "utility/link/value_routines.h"

namespace orv::utility::windows {

namespace {

constexpr uint32_t kInspectionMs = 5000;
// The version number (Part of the start-up's version values) above which an NT system has the
// process snapshot: later than 5.0 build 0.
constexpr int32_t kSnapshotNtMinimum = 5000000;

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool SameFileName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

SecurityList SplitSecuFile(const std::string& text) {
    SecurityList list;
    std::size_t used = 0;
    std::size_t start = 0;
    while (start <= text.size() && used < list.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\0' && text[end] != '\1') {
            ++end;
        }
        if (end > start) {
            const std::string path = text.substr(start, end - start);
            const std::size_t slash = path.rfind('\\');
            SecurityEntry& entry = list[used++];
            // A path without a folder keeps its whole text as the name.
            entry.Dir = slash == std::string::npos ? "" : path.substr(0, slash);
            entry.Name = slash == std::string::npos ? path : path.substr(slash + 1);
            if (entry.Name.empty()) {
                --used;  // "C:\dir\" names no program
                entry = SecurityEntry{};
            }
        }
        start = end + 1;
    }
    return list;
}

std::string JoinSecuFile(const SecurityList& list) {
    std::string joined;
    for (const SecurityEntry& entry : list) {
        if (entry.Name.empty()) {
            break;
        }
        joined += entry.Dir + "\\" + entry.Name;
        joined += '\0';
    }
    return joined;
}

std::size_t UsedEntries(const SecurityList& list) {
    std::size_t used = 0;
    while (used < list.size() && !list[used].Name.empty()) {
        ++used;
    }
    return used;
}

TouchSecurity::TouchSecurity(Link& link) : link_(link) {
    mainWindowShown = [this] { return link_.bareMainWindow().visible(); };
    deviceCount = [this] { return link_.deviceList().count(); };
    setStatus = [this](const std::string& text) { link_.ShowStatus(text); };
    markChanged = [this] { link_.bareMainWindow().MarkChanged(); };
    doEvents = [this] { link_.system().DoEvents(); };
    waitMs = [this](uint32_t ms) { WaitMs(link_.system(), ms); };
}

void TouchSecurity::LoadSecuFile() {
    SettingsStore& settings = link_.settings();
    const std::string path = std::string(kServiceKeyPathA) + "\\" + kDefaultSubkeyA;
    const std::string text =
        settings.ReadRegString(platform::RegRoot::LocalMachine, path, kSecuFileValue);
    const SecurityList read = SplitSecuFile(text);
    SecurityList applied = settings.applied().SecurityList;
    for (std::size_t i = 0; i < UsedEntries(read); ++i) {
        applied[i].Dir = read[i].Dir;
        applied[i].Name = read[i].Name;
    }
    settings.SetAppliedSecurityList(applied);
}

void TouchSecurity::SaveSecuFile() {
    // An empty list is written as an empty multi-string: the user removed every program, and the
    // next start must not bring the old ones back.
    SettingsStore& settings = link_.settings();
    settings.WriteDefaultMultiString(kSecuFileValue, JoinSecuFile(settings.working().SecurityList));
}

void TouchSecurity::Get_ProcessInfo() {
    ProcessList.clear();
    const bool win9x = link_.OsPlatform() == "WIN32_WINDOWS";
    const bool nt =
        link_.OsPlatform() == "WIN32_NT" && link_.OsVersionNumber() > kSnapshotNtMinimum;
    if (!win9x && !nt) {
        return;
    }
    for (const std::string& name : link_.system().ProcessSnapshot()) {
        ProcessList.push_back(name.substr(0, name.find('\0')));
        doEvents();
    }
}

bool TouchSecurity::Update_SecuFileStatus() {
    bool found = false;
    // The list may change while events run (the advanced window's Apply): index it afresh.
    SettingsStore& settings = link_.settings();
    for (std::size_t i = 0; i < kSecurityListSize; ++i) {
        settings.SetSecurityRunning(i, 0);
        if (settings.applied().SecurityList[i].Name.empty()) {
            continue;
        }
        for (std::size_t p = 0; p < ProcessList.size(); ++p) {
            const bool same = SameFileName(settings.applied().SecurityList[i].Name, ProcessList[p]);
            doEvents();
            if (same) {
                settings.SetSecurityRunning(i, 1);
                found = true;
                break;
            }
        }
    }
    return found;
}

void TouchSecurity::Tm_SecuFileProc() {
    link_.queue().KillTimer(kTimerSecurity);
    link_.DebugLog("Tm_SecuFileProc_Timer Enter");
    try {
        Get_ProcessInfo();
        const bool found = Update_SecuFileStatus();
        const bool logon = link_.settings().applied().LogonSecurity == 1;
        ControllerFrames& frames = link_.frames();
        if (!mainWindowShown()) {
            if (link_.BackgroundMode() ? found : (logon && found)) {
                // Sent on every tick while a listed program runs.
                frames.Set_TouchEnableFrame(1);
            } else if ((link_.BackgroundMode() || logon) &&
                       (found ? 1 : 0) != frames.TouchEnableState()) {
                frames.Set_TouchEnableFrame(0);
            }
        } else if (deviceCount() != 0) {
            frames.Set_TouchEnableFrame(1);
            if (logon) {
                setStatus(
                    std::string(found ? "Real Mode: Touch Enabled" : "Real Mode: Touch Disabled") +
                    "(Security Func. On)");
            } else {
                setStatus("Real Mode: Touch Enabled(Security Func. Off)");
            }
        } else {
            setStatus("Real Mode: Touch Disabled(Detect Fail)");
        }
    } catch (const std::exception& error) {
        link_.DebugLog(error.what(), -1);
    }
    link_.queue().StartTimer(kTimerSecurity, kInspectionMs);
}

void TouchSecurity::OptSecuClick(forms::Control& option, forms::Control& advanced) {
    const int index = option.index();
    advanced.SetEnabled(index == 1);
    if (option.tag() == "1") {
        // Set by the settings' load before it selects the option: not the user's edit.
        option.SetTag("");
        return;
    }
    link_.settings().SetWorkingOption(&AppOptions::LogonSecurity, index);
    markChanged();
}

}  // namespace orv::utility::windows
