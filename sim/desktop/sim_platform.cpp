// The simulated process's registry, files, control device, system facts, message boxes and end.
#include "sim/desktop/sim_platform.h"

#include <algorithm>

#include "sim/client/win32_errors.h"
#include "sim/desktop/process_parts.h"
#include "utility/resources/digit_font.h"

namespace orv::sim {

namespace plat = utility::platform;

namespace {

// Text types are the ones converted between the caller's single-byte form and the stored two-byte
// form; data of other types passes through byte for byte.
bool IsText(uint32_t type) {
    return type == plat::kRegSz || type == plat::kRegExpandSz || type == plat::kRegMultiSz;
}

// The ANSI functions' single-byte text and the registry's UTF-16LE: each byte is one character
// (the code page of the simulated machine is Latin-1 alike).
std::vector<uint8_t> Widen(const std::vector<uint8_t>& narrow) {
    std::vector<uint8_t> wide;
    wide.reserve(narrow.size() * 2);
    for (const uint8_t b : narrow) {
        // Low byte first: 0x41 is stored as 41 00, so n bytes give 2n. A terminating zero is
        // widened like any other byte, and none is added when the caller left it out.
        wide.push_back(b);
        wide.push_back(0);
    }
    return wide;
}

// The reverse of Widen. A character whose high byte is not zero has no single-byte form here and
// becomes '?': 41 00 AC 20 gives "A?". An odd last byte is dropped.
std::vector<uint8_t> Narrow(const std::vector<uint8_t>& wide) {
    std::vector<uint8_t> narrow;
    for (size_t i = 0; i + 1 < wide.size(); i += 2) {
        narrow.push_back(wide[i + 1] == 0 ? wide[i] : static_cast<uint8_t>('?'));
    }
    return narrow;
}

// Changes A to Z only, whatever the locale; other bytes stay, so names with accented letters still
// compare with case.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The carriage return counts as blank, so lines ending in CR LF compare the same as lines ending
// in LF. In " a b " the first kept index is 1 and the last is 3, which gives the length 3, "a b";
// inner blanks stay.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// GetPrivateProfileString's look-up: the first key of the section, names without letter case.
std::string IniValue(const std::string& text, const std::string& section, const std::string& key) {
    std::string current;
    size_t start = 0;
    // The last line need not end in a line feed: its end is then the text's size, and start
    // becomes size + 1, which ends the loop. A start equal to the size is a valid, empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        // A header such as "[ Main ]" sets the current section to "main". Keys above the first
        // header belong to the empty section name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = Lower(Trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t equals = line.find('=');
        // The first match returns, so later duplicates have no effect. Only the first equals sign
        // splits the line: "a=b=c" has the key "a" and the value "b=c". A missing key and an empty
        // value both give "".
        if (current == Lower(section) && equals != std::string::npos &&
            Lower(Trimmed(line.substr(0, equals))) == Lower(key)) {
            return Trimmed(line.substr(equals + 1));
        }
    }
    return "";
}

}  // namespace

SimPlatform::SimPlatform(Desktop& desktop, std::string programName)
    : desktop_(desktop),
      kernel_(desktop.kernel()),
      programName_(std::move(programName)),
      client_(AdministratorCaller()) {
    // The observer gets the client's handle, while files_ is keyed by the platform's own, hence
    // the search. The shared pointer is copied under the lock and the event is set after it is
    // released, so the event stays alive even if the file is closed in between.
    client_.SetReadObserver([this](ControlClient::Handle handle, const ControlClient::Result&) {
        std::shared_ptr<EventBox> event;
        {
            std::lock_guard<std::mutex> held(lock_);
            for (const auto& [h, file] : files_) {
                if (file.client == handle) {
                    event = file.readEvent;
                }
            }
        }
        if (event) {
            kernel::SetEvent(&event->event);
        }
    });
}

SimPlatform::~SimPlatform() {
    // The observer captures this object, so it must be gone before the members it uses are
    // destroyed.
    client_.SetReadObserver(nullptr);
    if (mainWindow_ != 0) {
        desktop_.RemoveWindow(mainWindow_);
    }
}

// The process is listed under its name before its first thread exists. The thread never comes back
// from the lambda normally: after main returns, ExitProcess throws to end it.
void SimPlatform::Start(std::function<void()> main) {
    desktop_.StartProcess(programName_ + ".exe");
    CreateThread(
        [this, main = std::move(main)] {
            main();
            ExitProcess(0);
        },
        false, nullptr);
}

void SimPlatform::Kill() {
    // Whichever of Kill and ExitProcess comes first sets the flag and does the clearing up; a
    // later call finds it set and skips that work.
    if (ended_.exchange(true)) {
        return;
    }
    if (mainWindow_ != 0) {
        desktop_.RemoveWindow(mainWindow_);
    }
    EndThreads();
    desktop_.EndProcess(programName_ + ".exe");
    // Kill runs in host context, so the client's handles are closed from a kernel thread made for
    // it, where ExitProcess does so on its calling thread. The lambda holds this object, which
    // must still exist when that thread runs.
    kernel_.Spawn("process end", [this] { client_.ExitProcess(); });
}

// Ends the process from one of its own threads. The exit code is reported last, after the window,
// threads, handles and process entry are dealt with; Kill reports none.
void SimPlatform::ExitProcess(int code) {
    if (!ended_.exchange(true)) {
        if (mainWindow_ != 0) {
            desktop_.RemoveWindow(mainWindow_);
        }
        EndThreads();
        client_.ExitProcess();
        desktop_.EndProcess(programName_ + ".exe");
        if (desktop_.observer() != nullptr) {
            desktop_.observer()->Exit(kernel_.Now(), code);
        }
    }
    // Thrown even when the process had already ended, because the caller relies on this call not
    // returning. The exception unwinds the calling thread.
    throw ThreadEnded{};
}

// ---- Registry ------------------------------------------------------------------------------

std::string SimPlatform::KeyPath(plat::RegRoot root, const std::string& path) const {
    // Any root but LocalMachine is taken as the current user. An empty path gives the root's name
    // alone, without a trailing backslash.
    const std::string top =
        root == plat::RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    return path.empty() ? top : top + "\\" + path;
}

// On failure the caller's handle is left unwritten.
long SimPlatform::RegCreateKey(plat::RegRoot root, const std::string& path, Handle* key) {
    if (desktop_.registry().CreateKey(KeyPath(root, path)) == nullptr) {
        return plat::kErrorFileNotFound;
    }
    *key = NewHandle();
    std::lock_guard<std::mutex> held(lock_);
    // The entry keeps the path, not a pointer to the key, so each later call looks the key up
    // again. A key deleted while a handle is open is then reported as not found instead of leaving
    // a dangling pointer.
    keys_[*key] = KeyEntry{KeyPath(root, path)};
    return plat::kErrorSuccess;
}

// Unlike RegCreateKey, this fails when the key is absent. The access asked for is not recorded, so
// the entry is the same for reading and writing.
long SimPlatform::RegOpenKey(plat::RegRoot root, const std::string& path,
                             plat::RegAccess /*access*/, Handle* key) {
    if (desktop_.registry().FindKey(KeyPath(root, path)) == nullptr) {
        return plat::kErrorFileNotFound;
    }
    *key = NewHandle();
    std::lock_guard<std::mutex> held(lock_);
    keys_[*key] = KeyEntry{KeyPath(root, path)};
    return plat::kErrorSuccess;
}

// Type and data must both be valid pointers; they are written only on success. The lock covers
// just the handle table, and the path is copied out before the registry is searched.
long SimPlatform::RegQueryValue(Handle key, const std::string& name, uint32_t* type,
                                std::vector<uint8_t>* data) {
    std::string path;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = keys_.find(key);
        if (found == keys_.end()) {
            return plat::kErrorInvalidHandle;
        }
        path = found->second.path;
    }
    const registry::Value* value = desktop_.registry().FindValue(path, name);
    if (value == nullptr) {
        return plat::kErrorFileNotFound;
    }
    *type = value->type;
    *data = IsText(value->type) ? Narrow(value->data) : value->data;
    return plat::kErrorSuccess;
}

long SimPlatform::RegSetValue(Handle key, const std::string& name, uint32_t type,
                              const std::vector<uint8_t>& data) {
    std::string path;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = keys_.find(key);
        if (found == keys_.end()) {
            return plat::kErrorInvalidHandle;
        }
        path = found->second.path;
    }
    registry::Key* target = desktop_.registry().FindKey(path);
    if (target == nullptr) {
        return plat::kErrorFileNotFound;
    }
    registry::Value value;
    value.name = name;
    value.type = type;
    // Text arrives in single bytes and is stored as UTF-16LE, so "AB" with its zero takes 6 bytes
    // rather than 3.
    value.data = IsText(type) ? Widen(data) : data;
    // The observer is told before the value is stored, because storing it moves the value away.
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->RegistrySet(kernel_.Now(), path + "\\" + name, value);
    }
    target->SetValue(std::move(value));
    return plat::kErrorSuccess;
}

long SimPlatform::RegDeleteValue(Handle key, const std::string& name) {
    std::string path;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = keys_.find(key);
        if (found == keys_.end()) {
            return plat::kErrorInvalidHandle;
        }
        path = found->second.path;
    }
    registry::Key* target = desktop_.registry().FindKey(path);
    // A missing key and a missing value give the same error, and neither reaches the observer,
    // which hears only of values really deleted.
    if (target == nullptr || !target->DeleteValue(name)) {
        return plat::kErrorFileNotFound;
    }
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->RegistryDelete(kernel_.Now(), path + "\\" + name);
    }
    return plat::kErrorSuccess;
}

long SimPlatform::RegEnumValue(Handle key, uint32_t index, uint32_t* type,
                               std::vector<uint8_t>* data) {
    std::string path;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = keys_.find(key);
        if (found == keys_.end()) {
            return plat::kErrorInvalidHandle;
        }
        path = found->second.path;
    }
    const registry::Key* target = desktop_.registry().FindKey(path);
    // Indexes count from 0. A key deleted since it was opened also ends the enumeration, so a
    // caller that loops until there are no more items stops in both cases.
    if (target == nullptr || index >= target->values().size()) {
        return plat::kErrorNoMoreItems;
    }
    const registry::Value& value = target->values()[index];
    *type = value.type;
    *data = IsText(value.type) ? Narrow(value.data) : value.data;
    return plat::kErrorSuccess;
}

long SimPlatform::RegCloseKey(Handle key) {
    std::lock_guard<std::mutex> held(lock_);
    // Closing removes the entry, so closing the same handle twice gives the invalid-handle error
    // the second time.
    return keys_.erase(key) != 0 ? plat::kErrorSuccess : plat::kErrorInvalidHandle;
}

// Works by path and leaves keys_ alone: handles still open on the key keep their path and search
// for it at their next use.
long SimPlatform::RegDeleteKey(plat::RegRoot root, const std::string& path) {
    return desktop_.registry().DeleteKey(KeyPath(root, path)) ? plat::kErrorSuccess
                                                              : plat::kErrorFileNotFound;
}

// ---- Files ---------------------------------------------------------------------------------

std::string SimPlatform::AppFolder() {
    return desktop_.settings().appFolder;
}

std::string SimPlatform::ProgramName() {
    return programName_;
}

bool SimPlatform::FileExists(const std::string& path) {
    // The ini file in the program's folder is the one file that can exist here. The whole path
    // must match apart from letter case; a relative path or forward slashes do not.
    return Lower(path) == Lower(AppFolder() + "\\Orvanta.ini") && desktop_.IniExists();
}

void SimPlatform::CreateEmptyFile(const std::string& path) {
    if (Lower(path) == Lower(AppFolder() + "\\Orvanta.ini")) {
        desktop_.CreateIni();
    }
}

std::string SimPlatform::IniRead(const std::string& file, const std::string& section,
                                 const std::string& key) {
    // A missing file reads like a missing key, so the caller cannot tell the two apart from the
    // empty result.
    if (!FileExists(file)) {
        return "";
    }
    return IniValue(desktop_.IniText(), section, key);
}

// ---- Control device ------------------------------------------------------------------------

SimPlatform::Handle SimPlatform::CreateFile(const std::string& path, bool overlapped) {
    Checkpoint();
    uint32_t error = 0;
    const ControlClient::Handle client = client_.Open(path, &error);
    if (client == 0) {
        SetLastError(error);
        return 0;
    }
    const Handle handle = NewHandle();
    std::lock_guard<std::mutex> held(lock_);
    // Two handle numbers are in play: the caller gets the platform's, and the entry maps it to the
    // client's. The read event stays null until ReadFile names one.
    files_[handle] = FileEntry{client, overlapped, nullptr};
    return handle;
}

bool SimPlatform::DeviceIoControl(Handle device, uint32_t code, const std::vector<uint8_t>& input,
                                  uint32_t outputLength, uint32_t* returned) {
    Checkpoint();
    ControlClient::Handle client = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = files_.find(device);
        if (found != files_.end()) {
            client = found->second.client;
        }
    }
    ControlClient::Result result;
    // An unknown handle becomes a failed result instead of an early return, so the observer, the
    // byte count and the last error are handled as for a request the client refused.
    if (client == 0) {
        result.ok = false;
        result.error = ERROR_INVALID_HANDLE;
    } else {
        // The lock is not held here: the read observer takes it too, and a read that completes
        // during the request would otherwise deadlock.
        result = client_.DeviceIoControl(client, code, input, outputLength);
    }
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->Request(kernel_.Now(), code, input, result.ok ? 0 : result.error);
    }
    if (returned != nullptr) {
        *returned = result.bytes;
    }
    SetLastError(result.ok ? 0 : result.error);
    // A thread held or ended while the request ran stops here, before its caller acts on the
    // result.
    Checkpoint();
    return result.ok;
}

bool SimPlatform::ReadFile(Handle device, uint32_t length, Handle event) {
    Checkpoint();
    ControlClient::Handle client = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = files_.find(device);
        const auto ev = events_.find(event);
        if (found != files_.end()) {
            client = found->second.client;
            // The event is recorded before the read starts, so the observer finds it even for a
            // read that completes at once. An unknown event handle is stored as null, and then
            // nothing is signalled.
            found->second.readEvent = ev == events_.end() ? nullptr : ev->second;
        }
    }
    if (client == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // As the system does, a read with an overlapped record first resets the record's event.
    std::shared_ptr<EventBox> readEvent;
    {
        std::lock_guard<std::mutex> held(lock_);
        readEvent = files_[device].readEvent;
    }
    if (readEvent) {
        // This must come before the read is started; clearing afterwards could wipe out the signal
        // of a read already complete.
        kernel::ClearEvent(&readEvent->event);
    }
    const ControlClient::Result started = client_.ReadFile(client, length);
    if (started.ok) {
        SetLastError(0);
        return true;
    }
    SetLastError(started.error);
    return false;
}

bool SimPlatform::GetOverlappedResult(Handle device, std::vector<uint8_t>* data, bool wait) {
    ControlClient::Handle client = 0;
    std::shared_ptr<EventBox> event;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = files_.find(device);
        if (found != files_.end()) {
            client = found->second.client;
            event = found->second.readEvent;
        }
    }
    if (client == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Waits only while a read is pending and has an event to wait on; without an event even a
    // waiting call goes straight on. What Block returns is not used, as the client's result
    // decides.
    if (wait && event && client_.ReadPending(client)) {
        Block(event.get(), -1);
    }
    const std::optional<ControlClient::Result> result = client_.ReadResult(client);
    // No result yet: the caller's data stays untouched and the error says the read is incomplete,
    // which differs from a read that finished with an error of its own.
    if (!result) {
        SetLastError(plat::kErrorIoIncomplete);
        return false;
    }
    *data = result->output;
    SetLastError(result->ok ? 0 : result->error);
    return result->ok;
}

bool SimPlatform::CancelIo(Handle device) {
    ControlClient::Handle client = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = files_.find(device);
        if (found != files_.end()) {
            client = found->second.client;
        }
    }
    // Called with the lock released, since a read that ends by being cancelled may reach the
    // observer, which takes the same lock.
    return client != 0 && client_.CancelIo(client);
}

bool SimPlatform::CloseHandle(Handle handle) {
    ControlClient::Handle client = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        // Erasing drops only the table's reference: a file entry may still share the event, and
        // every_ still lists the thread. Registry keys are not closed here but by RegCloseKey.
        if (events_.erase(handle) != 0 || threads_.erase(handle) != 0) {
            return true;
        }
        const auto found = files_.find(handle);
        if (found == files_.end()) {
            // Handle numbering starts at 0x100, so smaller positive numbers stand in no table and
            // close with success, while 0 is an error.
            if (handle > 0 && handle < 0x100) {
                return true;  // a COM port opened for a test
            }
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        client = found->second.client;
        // The client's handle is copied first, as erasing invalidates the iterator. With the entry
        // gone before the client closes, a read that ends through the close finds no event to
        // signal.
        files_.erase(found);
    }
    return client_.CloseHandle(client);
}

// ---- System facts --------------------------------------------------------------------------

bool SimPlatform::GetVersion(plat::OsVersion* version) {
    *version = desktop_.settings().version;
    return true;
}

bool SimPlatform::EnumDisplayDevices(const std::string& adapter, uint32_t index,
                                     plat::DisplayDevice* device) {
    const std::vector<MonitorSpec> monitors = desktop_.monitors();
    // An empty adapter name lists the adapters by index; a given name asks for the monitors on
    // that adapter.
    if (adapter.empty()) {
        if (index >= monitors.size()) {
            return false;
        }
        const MonitorSpec& m = monitors[index];
        // Indexes count from 0 but names from 1, so index 0 is DISPLAY1. EnumDisplaySettings
        // rebuilds the same names to find a monitor, so the two must stay in step.
        device->name = "\\\\.\\DISPLAY" + std::to_string(index + 1);
        device->description = m.mirroring ? "Mirror Driver" : m.adapter;
        device->stateFlags = (m.detached ? 0 : plat::kDisplayAttachedToDesktop) |
                             (m.primary ? plat::kDisplayPrimaryDevice : 0) |
                             (m.mirroring ? plat::kDisplayMirroringDriver : 0);
        return true;
    }
    // Each adapter has one monitor, index 0, so an enumeration ends at index 1. The adapter's name
    // is used as given, without a search in the list.
    if (index != 0) {
        return false;
    }
    device->name = adapter + "\\Monitor0";
    device->description = "Generic PnP Monitor";
    device->stateFlags = plat::kDisplayActive;
    return true;
}

bool SimPlatform::EnumDisplaySettings(const std::string& adapter, bool /*registry*/,
                                      plat::DisplayMode* mode) {
    const std::vector<MonitorSpec> monitors = desktop_.monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        // The name must match exactly, letter case included. Detached and mirroring entries answer
        // too, and the current and the registry mode are the same.
        if (adapter == "\\\\.\\DISPLAY" + std::to_string(i + 1)) {
            const MonitorSpec& m = monitors[i];
            *mode = plat::DisplayMode{m.left, m.top, m.width, m.height, m.bitsPerPixel};
            return true;
        }
    }
    return false;
}

bool SimPlatform::MonitorFromPoint(int32_t x, int32_t y, plat::MonitorInfo* info) {
    for (const MonitorSpec& m : desktop_.monitors()) {
        if (m.detached || m.mirroring) {
            continue;
        }
        // Right and bottom edges are exclusive: a monitor at left 0 with width 1024 holds x from 0
        // to 1023, and 1024 belongs to its right neighbour. When monitors overlap, the first in
        // the list wins.
        if (x >= m.left && x < m.left + m.width && y >= m.top && y < m.top + m.height) {
            info->monitor = {m.left, m.top, m.left + m.width, m.top + m.height};
            // The task bar takes 40 pixels at the bottom of the primary monitor.
            info->work = info->monitor;
            // A primary monitor 768 pixels high at top 0 gets a work area ending at 728; on others
            // the work area is the whole monitor.
            if (m.primary) {
                info->work.bottom -= 40;
            }
            return true;
        }
    }
    return false;
}

int SimPlatform::MonitorCount() {
    int count = 0;
    for (const MonitorSpec& m : desktop_.monitors()) {
        // The condition covers both flags, as || binds tighter than ?:, so a monitor counts only
        // when it is neither detached nor mirroring.
        count += m.detached || m.mirroring ? 0 : 1;
    }
    return count;
}

namespace {

// The extent of the attached, unmirrored monitors along one axis: from the least `start` to the
// greatest `start` + `size`.
int32_t VirtualScreenExtent(const std::vector<MonitorSpec>& monitors, int32_t MonitorSpec::*start,
                            int32_t MonitorSpec::*size) {
    int32_t low = 0, high = 0;
    bool first = true;
    for (const MonitorSpec& m : monitors) {
        if (m.detached || m.mirroring) {
            continue;
        }
        // The first monitor sets both ends, as starting from 0 would count the gap to the origin:
        // one monitor at 1024 with width 800 must give 800, not 1824.
        low = first ? m.*start : std::min(low, m.*start);
        high = first ? m.*start + m.*size : std::max(high, m.*start + m.*size);
        first = false;
    }
    // Starts may be negative: monitors at -1280 with width 1280 and at 0 with width 1024 give 1024
    // - (-1280) = 2304. With no monitor that counts, the extent is 0.
    return high - low;
}

}  // namespace

int SimPlatform::VirtualScreenWidth() {
    return VirtualScreenExtent(desktop_.monitors(), &MonitorSpec::left, &MonitorSpec::width);
}

int SimPlatform::VirtualScreenHeight() {
    return VirtualScreenExtent(desktop_.monitors(), &MonitorSpec::top, &MonitorSpec::height);
}

// ---- Processes, COM ports, message boxes, traces -------------------------------------------

std::vector<std::string> SimPlatform::ProcessSnapshot() {
    return desktop_.processes();
}

SimPlatform::Handle SimPlatform::OpenComPortExclusive(int port, uint32_t* error) {
    // A port marked busy is refused before the control device is tried. The error is written on
    // every path, 0 on success.
    if (desktop_.PortBusy(port)) {
        *error = ERROR_ACCESS_DENIED;
        return 0;
    }
    // The port itself: a number no port has is not found, one the driver holds is refused.
    const Handle handle = CreateFile("\\\\.\\COM" + std::to_string(port), false);
    *error = handle == 0 ? GetLastError() : 0;
    // The handle comes from CreateFile, so it stands in files_ and the caller gives it back with
    // CloseHandle.
    return handle;
}

int SimPlatform::MessageBox(const std::string& text, const std::string& title, uint32_t flags) {
    Checkpoint();
    // No box waits for a user: the desktop supplies the answer at once, and it is taken first so
    // that the observer can be told it with the text.
    const int answer = desktop_.NextAnswer(flags);
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->Message(kernel_.Now(), title, text, answer);
    }
    return answer;
}

int SimPlatform::ShowCursor(bool show) {
    Checkpoint();
    // Calls add up, starting from 0: hide, hide, show gives -1, -2, -1, so each hide needs its own
    // show before the count is back at 0.
    cursorCount_ += show ? 1 : -1;
    return cursorCount_;
}

// The program's resources: the digit font is its one resource.
bool SimPlatform::LoadResource(const std::string& type, int id, std::vector<uint8_t>* data) {
    Checkpoint();
    // The type is checked before the id, so an unknown type gives the type error whatever the id
    // is.
    if (type != utility::resources::kDigitFontType) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    if (id != utility::resources::kDigitFontId) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    // Replaces whatever the caller's buffer held with a copy of the font; on the failures above
    // the buffer is left as it was.
    data->assign(utility::resources::kDigitFont.begin(), utility::resources::kDigitFont.end());
    SetLastError(0);
    return true;
}

void SimPlatform::DebugOutput(const std::string& text, long code) {
    // Traces go to the observer alone and are dropped when there is none. There is no checkpoint
    // here, so a trace does not stop a held thread.
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->Log(kernel_.Now(), text, code);
    }
}

}  // namespace orv::sim
