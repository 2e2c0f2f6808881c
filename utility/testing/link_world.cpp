/*
 * Runs copies of the utility against a simulated driver on one virtual clock and keeps what they
 * did in lists. The driver world owns the kernel and the registry; the desktop works on both and
 * gets this object as its observer, so its callbacks append to the lists while the kernel runs. A
 * test boots the driver, starts a copy, runs the kernel and then reads the lists.
 */
#include "utility/testing/link_world.h"

namespace orv::sim::testing {

namespace {

sim::DriverWorldOptions Options() {
    sim::DriverWorldOptions options;
    options.controller.model = "RX-TP50";
    options.controller.version = '5';
    options.controller.sensorsX = 40;
    options.controller.sensorsY = 30;
    return options;
}

// The port goes in twice, through the typical settings and under the Mode1 key, so that both
// places agree.
registry::Registry Settings(uint32_t port) {
    registry::Registry registry = sim::TypicalSettings(port);
    registry.CreateKey(sim::kMode1Key)->SetValue(registry::Value::Dword("Port", port));
    return registry;
}

}  // namespace

// The desktop borrows the world's kernel and registry, so the world has to be built first. Without
// `boot` the driver stays down until Boot is called.
LinkWorld::LinkWorld(uint32_t port, bool boot)
    : world_(Settings(port), Options()), desktop_(world_.kernel(), world_.registry(), {}, this) {
    if (boot) {
        Boot();
    }
}

LinkWorld::~LinkWorld() {
    for (auto& app : apps_) {
        app->Kill();
    }
    // The members are destroyed after this body, so the extra virtual second lets killed copies
    // wind down while the objects they use still exist.
    kernel().RunFor(1 * kSecond);
}

void LinkWorld::Boot() {
    kernel().RunOnThread("boot", [this] { world_.Boot(); });
}

UtilityApp& LinkWorld::Start(const std::string& commandLine, UtilityApp::WindowsFactory windows) {
    apps_.push_back(std::make_unique<UtilityApp>(desktop_, std::move(windows)));
    apps_.back()->Start(commandLine);
    return *apps_.back();
}

// Matches the exact code and keeps the order of arrival; requests that failed are included, as the
// error is not looked at.
std::vector<std::vector<uint8_t>> LinkWorld::Inputs(uint32_t code) const {
    std::vector<std::vector<uint8_t>> inputs;
    for (const RecordedRequest& r : requests) {
        if (r.code == code) {
            inputs.push_back(r.input);
        }
    }
    return inputs;
}

void LinkWorld::Request(Time at, uint32_t code, const std::vector<uint8_t>& input, uint32_t error) {
    requests.push_back({at, code, input, error});
}

void LinkWorld::RegistrySet(Time, const std::string& path, const registry::Value& value) {
    const auto dword = value.AsDword();
    // Tests whether there is a DWORD, not its value: 0 is recorded as "path = 0", a value of
    // another type as "path = ?".
    registryWrites.push_back(path + " = " + (dword ? std::to_string(*dword) : "?"));
}

void LinkWorld::Message(Time, const std::string& title, const std::string& text, int) {
    messages.push_back({title, text});
}

void LinkWorld::Exit(Time, int code) {
    exits.push_back(code);
}

void LinkWorld::SecondStart(Time, int key) {
    secondStarts.push_back(key);
}

void LinkWorld::Mode(Time, int mode) {
    modes.push_back(mode);
}

void LinkWorld::Status(Time, const std::string& text) {
    statuses.push_back(text);
}

void LinkWorld::Device(Time at, const std::string& label) {
    labels.push_back(label);
    // Only the first label other than "..." sets the time; later labels leave it alone.
    if (linkedAt < 0 && label != "...") {
        linkedAt = at;
    }
}

void LinkWorld::MenuEntry(Time, int index, bool checked, bool enabled) {
    menuEntries.push_back(std::to_string(index) + " checked=" + (checked ? "1" : "0") +
                          " enabled=" + (enabled ? "1" : "0"));
}

}  // namespace orv::sim::testing
