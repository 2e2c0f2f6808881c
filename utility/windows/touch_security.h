// Touch security by program list: while security is in force (the utility started in the
// background, or LogonSecurity on) touch works only while one of the listed programs runs. The
// main window's inspection timer takes a process snapshot every 5 s and enables or disables the
// touch frame; while the main window is shown touch stays on and the status line tells what
// security would do. Matching is by file name only: a renamed program passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "utility/link/link.h"
#include "utility/link/settings_records.h"

namespace orv::forms {
class Control;
}

namespace orv::utility::windows {

// `SecuFile`'s text split into entries: paths separated by characters 0 or 1, empty pieces
// skipped, at most 16; each path split at its last backslash into folder and file name.
SecurityList SplitSecuFile(const std::string& text);
// The stored form of a list: each full path of the used entries followed by one NUL.
std::string JoinSecuFile(const SecurityList& list);
// File names compare as the system compares them: letter case ignored.
bool SameFileName(const std::string& a, const std::string& b);
// How many entries are used (the first empty name ends the list).
std::size_t UsedEntries(const SecurityList& list);

class TouchSecurity {
public:
    explicit TouchSecurity(Link& link);
    TouchSecurity(const TouchSecurity&) = delete;
    TouchSecurity& operator=(const TouchSecurity&) = delete;

    // What the main window tells the inspection; each defaults to the link's bare main window.
    std::function<bool()> mainWindowShown;              // the shown flag
    std::function<int()> deviceCount;                   // mPDeviceCount
    std::function<void(const std::string&)> setStatus;  // la_status
    std::function<void()> markChanged;                  // MarkChanged
    // Letting pending window events run, and a wait that lets them run (WaitMs); the window
    // thread's own by default.
    std::function<void()> doEvents;
    std::function<void(uint32_t)> waitMs;

    // Running programs' file names found by the last inspection.
    std::vector<std::string> ProcessList;

    // Reads `SecuFile` into the applied list.
    void LoadSecuFile();
    // Writes the edited list as `SecuFile`; an empty list clears the stored value.
    void SaveSecuFile();
    void Get_ProcessInfo();
    // Sets Running of every applied entry; true when a listed program runs.
    bool Update_SecuFileStatus();
    // The inspection timer's tick.
    void Tm_SecuFileProc();
    // The option buttons "No Using" (0) and "Using" (1): `advanced` is "Advanced".
    void OptSecuClick(forms::Control& option, forms::Control& advanced);

    Link& link() { return link_; }

private:
    Link& link_;
};

}  // namespace orv::utility::windows
