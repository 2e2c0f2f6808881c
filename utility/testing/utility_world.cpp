/*
 * Plays the utility with its windows beside the simulated driver and records both sides in order.
 * Start creates a copy on the shared desktop, attaches a watcher for its windows, starts it and
 * gives the simulated user to it. From then on the virtual clock drives everything: the desktop
 * reports requests, messages and writes to this object as observer, the watcher reports the
 * windows, and the test reads the lists between runs.
 */
#include "utility/testing/utility_world.h"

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

// The final "?" is reached only by a value outside the three cases, so an event is still recorded
// for it.
const char* ChangeName(sim::forms::WindowChange change) {
    switch (change) {
        case sim::forms::WindowChange::Shown:
            return "shown";
        case sim::forms::WindowChange::Hidden:
            return "hidden";
        case sim::forms::WindowChange::Closed:
            return "closed";
    }
    return "?";
}

registry::Registry Settings(uint32_t port) {
    registry::Registry registry = sim::TypicalSettings(port);
    registry.CreateKey(sim::kMode1Key)
        ->SetValue(registry::Value::Dword(utility::ValueName(DefaultValue::Port), port));
    return registry;
}

}  // namespace

// The desktop keeps using the world's kernel and registry, so `world_` must stay declared before
// `desktop_` in the class.
UtilityWorld::UtilityWorld(uint32_t port, bool boot, DesktopSettings desktop)
    : world_(Settings(port), Options()),
      desktop_(world_.kernel(), world_.registry(), std::move(desktop), this) {
    if (boot) {
        Boot();
    }
}

UtilityWorld::~UtilityWorld() {
    // The user was made on one of the copies, so it goes before they are killed. The copies
    // themselves must outlive the run below, in which what they left pending can still finish.
    user_.reset();
    for (auto& app : apps_) {
        app->Kill();
    }
    kernel().RunFor(1 * kSecond);
}

void UtilityWorld::Boot() {
    kernel().RunOnThread("boot", [this] { world_.Boot(); });
}

UtilityApp& UtilityWorld::Start(const std::string& commandLine, UtilityApp::WindowsFactory windows,
                                double runMs) {
    // Each copy sits behind its own pointer, so the reference returned stays valid when a later
    // start makes the vector grow.
    apps_.push_back(std::make_unique<UtilityApp>(desktop_, std::move(windows)));
    UtilityApp& app = *apps_.back();
    // Set before the copy starts, so that windows shown during the start are recorded too. An
    // entry is the form's name and the change, such as "Main shown" for a form named Main.
    app.backend().SetWindowWatcher([this](orv::forms::Form& form, sim::forms::WindowChange c) {
        windowEvents.push_back(form.name() + " " + ChangeName(c));
    });
    app.Start(commandLine);
    // Replaces the user of the previous copy: a reference taken from user() before this start is
    // no longer valid, while app() and link() still mean the first copy.
    user_ = std::make_unique<DesktopUser>(app);
    // This is a point on the virtual clock, not a duration: a copy started at 300 ms with 500 runs
    // for 200 ms. With 0 nothing runs yet, and the caller has to advance the kernel.
    if (runMs > 0) {
        RunUntilMs(runMs);
    }
    return app;
}

std::vector<std::vector<uint8_t>> UtilityWorld::Inputs(uint32_t code) const {
    std::vector<std::vector<uint8_t>> inputs;
    for (const RecordedRequest& r : requests) {
        if (r.code == code) {
            inputs.push_back(r.input);
        }
    }
    return inputs;
}

void UtilityWorld::Request(Time at, uint32_t code, const std::vector<uint8_t>& input,
                           uint32_t error) {
    requests.push_back({at, code, input, error});
}

void UtilityWorld::RegistrySet(Time, const std::string& path, const registry::Value& value) {
    const auto dword = value.AsDword();
    registryWrites.push_back(path + " = " + (dword ? std::to_string(*dword) : "?"));
}

void UtilityWorld::Message(Time, const std::string& title, const std::string& text, int) {
    messages.push_back({title, text});
}

void UtilityWorld::Exit(Time, int code) {
    exits.push_back(code);
}

void UtilityWorld::SecondStart(Time, int key) {
    secondStarts.push_back(key);
}

void UtilityWorld::Mode(Time, int mode) {
    modes.push_back(mode);
}

void UtilityWorld::Status(Time, const std::string& text) {
    statuses.push_back(text);
}

void UtilityWorld::Device(Time at, const std::string& label) {
    labels.push_back(label);
    // Relies on the starting value -1 for "not yet": with "..." at 0 and a device label at 40, the
    // time becomes 40 and stays so, even if the label returns to "..." later.
    if (linkedAt < 0 && label != "...") {
        linkedAt = at;
    }
}

void UtilityWorld::MenuEntry(Time, int index, bool checked, bool enabled) {
    // Entry 2, ticked but greyed, becomes "2 checked=1 enabled=0".
    menuEntries.push_back(std::to_string(index) + " checked=" + (checked ? "1" : "0") +
                          " enabled=" + (enabled ? "1" : "0"));
}

}  // namespace orv::sim::testing
