/*
 * Holds the desktop's current state and answers from it. The constructor copies the starting
 * monitors, processes, double-click settings and language from settings_ into live members;
 * setters change those, while settings_ keeps its starting values. One mutex guards the live
 * members, and getters return copies made under it. Scripted dialog answers are queued ahead and
 * taken in order.
 */
#include "sim/desktop/desktop.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace orv::sim {

namespace plat = utility::platform;

// The live members are initialised from settings_, not from the moved-from parameter, so settings_
// must stay declared ahead of them in the class.
Desktop::Desktop(Kernel& kernel, registry::Registry& registry, DesktopSettings settings,
                 DesktopObserver* observer)
    : kernel_(kernel),
      registry_(registry),
      settings_(std::move(settings)),
      observer_(observer),
      monitors_(settings_.monitors),
      processes_(settings_.processes),
      doubleClick_(settings_.doubleClick),
      uiLanguage_(settings_.uiLanguage) {
    // Reads the registry once, so SERIALCOMM must be filled in before the desktop is built; values
    // added later install no port.
    InstallSerialCommPorts();
}

Desktop::~Desktop() = default;

void Desktop::InstallSerialCommPorts() {
    const registry::Key* serialComm =
        registry_.FindKey("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM");
    if (serialComm == nullptr) {
        return;
    }
    for (const registry::Value& value : serialComm->values()) {
        const std::optional<std::string> name = value.AsString();
        if (!name || name->size() < 4 || name->size() > 6 ||
            (name->compare(0, 3, "COM") != 0 && name->compare(0, 3, "com") != 0)) {
            continue;
        }
        uint32_t number = 0;
        bool digits = true;
        // COM12 gives 1, then 1 * 10 + 2 = 12. A character that is no digit spoils number, but it
        // also clears digits for good, so the value is skipped below.
        for (size_t i = 3; i < name->size(); ++i) {
            digits = digits && (*name)[i] >= '0' && (*name)[i] <= '9';
            number = number * 10 + static_cast<uint32_t>((*name)[i] - '0');
        }
        if (!digits || number == 0 || number > 255) {
            continue;
        }
        LonePort lone;
        // The port is given a reference to the line, so the line lives on the heap: moving lone
        // into ports_ leaves its address unchanged.
        lone.line = std::make_unique<SerialLine>(kernel_);
        // A number the world has a port for already (the controller's) is refused.
        lone.port = ComPort::Install(kernel_, number, *lone.line);
        if (lone.port != nullptr) {
            ports_.push_back(std::move(lone));
        }
    }
}

std::vector<uint32_t> Desktop::serialCommPorts() const {
    std::vector<uint32_t> numbers;
    for (const LonePort& lone : ports_) {
        numbers.push_back(lone.port->number());
    }
    return numbers;
}

void Desktop::SetMonitors(std::vector<MonitorSpec> monitors) {
    std::lock_guard<std::mutex> held(lock_);
    monitors_ = std::move(monitors);
}

void Desktop::SetDoubleClick(DoubleClickSettings settings) {
    std::lock_guard<std::mutex> held(lock_);
    doubleClick_ = settings;
}

DoubleClickSettings Desktop::doubleClick() const {
    std::lock_guard<std::mutex> held(lock_);
    return doubleClick_;
}

// The registry is read before lock_ is taken, so the lock covers just the assignment. A missing
// value, or one that is not a string, gives an empty path.
void Desktop::ReloadPointers() {
    std::string arrow;
    if (const registry::Value* value =
            registry_.FindValue("HKEY_CURRENT_USER\\Control Panel\\Cursors", "Arrow")) {
        arrow = value->AsString().value_or("");
    }
    std::lock_guard<std::mutex> held(lock_);
    arrowPointer_ = arrow;
}

std::string Desktop::arrowPointer() const {
    std::lock_guard<std::mutex> held(lock_);
    return arrowPointer_;
}

std::vector<MonitorSpec> Desktop::monitors() const {
    std::lock_guard<std::mutex> held(lock_);
    return monitors_;
}

void Desktop::StartProcess(const std::string& name) {
    std::lock_guard<std::mutex> held(lock_);
    processes_.push_back(name);
}

// Removes the first match only: a name started twice needs two calls to disappear, and an unlisted
// name is ignored.
void Desktop::EndProcess(const std::string& name) {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = std::find(processes_.begin(), processes_.end(), name);
    if (found != processes_.end()) {
        processes_.erase(found);
    }
}

std::vector<std::string> Desktop::processes() const {
    std::lock_guard<std::mutex> held(lock_);
    return processes_;
}

void Desktop::SetPortBusy(int port, bool busy) {
    std::lock_guard<std::mutex> held(lock_);
    if (busy) {
        busyPorts_.insert(port);
    } else {
        busyPorts_.erase(port);
    }
}

bool Desktop::PortBusy(int port) const {
    {
        // The lock ends with this block, so portOpenedByDriver runs without it and may itself call
        // the desktop; lock_ is not recursive.
        std::lock_guard<std::mutex> held(lock_);
        if (busyPorts_.count(port) != 0) {
            return true;
        }
    }
    return portOpenedByDriver && portOpenedByDriver(port);
}

void Desktop::QueueAnswer(int answer) {
    std::lock_guard<std::mutex> held(lock_);
    answers_.push_back(answer);
}

// A queued answer is returned whatever the flags say. Otherwise the low four bits pick the
// default: 0x24 leaves 4, so Yes; 0x31 leaves 1, so OK.
int Desktop::NextAnswer(uint32_t flags) {
    std::lock_guard<std::mutex> held(lock_);
    if (!answers_.empty()) {
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // Yes/No boxes (buttons 3 and 4) default to Yes, every other to OK.
    const uint32_t buttons = flags & 0xF;
    return buttons == 3 || buttons == 4 ? plat::kIdYes : plat::kIdOk;
}

uint16_t Desktop::UiLanguage() const {
    std::lock_guard<std::mutex> held(lock_);
    return uiLanguage_;
}

void Desktop::SetUiLanguage(uint16_t language) {
    std::lock_guard<std::mutex> held(lock_);
    uiLanguage_ = language;
}

void Desktop::QueueFileAnswer(std::optional<std::string> answer) {
    std::lock_guard<std::mutex> held(lock_);
    fileAnswers_.push_back(std::move(answer));
}

std::optional<std::string> Desktop::NextFileAnswer() {
    std::lock_guard<std::mutex> held(lock_);
    if (fileAnswers_.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer;
}

plat::Handle Desktop::AddWindow(const std::string& caption, SimPlatform* owner) {
    std::lock_guard<std::mutex> held(lock_);
    // Handles run 0x10010, 0x10020 and so on; removing a window does not free its number for the
    // next one, and 0 is left to mean no window.
    const plat::Handle window = nextWindow_;
    nextWindow_ += 0x10;
    windows_[window] = {caption, owner};
    return window;
}

void Desktop::RemoveWindow(plat::Handle window) {
    std::lock_guard<std::mutex> held(lock_);
    windows_.erase(window);
}

plat::Handle Desktop::FindWindow(const std::string& caption) const {
    std::lock_guard<std::mutex> held(lock_);
    // The map is ordered by handle, so of several windows with the same caption the one added
    // first is found.
    for (const auto& [window, entry] : windows_) {
        if (entry.first == caption) {
            return window;
        }
    }
    return 0;
}

// The owner is a borrowed pointer, used after the lock is gone, so a platform must outlive its
// entry here.
SimPlatform* Desktop::WindowOwner(plat::Handle window) const {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.second;
}

bool Desktop::IniExists() const {
    std::lock_guard<std::mutex> held(lock_);
    return iniCreated_ ||
           (!settings_.appDir.empty() && std::filesystem::exists(settings_.appDir / "Orvanta.ini"));
}

// A file that cannot be opened gives an empty text, as does CreateIni with no file in the host
// folder. Binary mode keeps line ends as stored.
std::string Desktop::IniText() const {
    if (settings_.appDir.empty()) {
        return "";
    }
    std::ifstream in(settings_.appDir / "Orvanta.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Desktop::CreateIni() {
    // The host folder is left as it is: the created file is empty and exists in the world only.
    std::lock_guard<std::mutex> held(lock_);
    iniCreated_ = true;
}

}  // namespace orv::sim
