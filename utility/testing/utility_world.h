// The whole utility beside the whole driver, on the simulated desktop (virtual clock): the second
// tier of the utility's test worlds (the first, a window alone, is window_world.h).
//
// A test starts the utility (with the windows a factory makes, or none: then the link's bare
// main window loads), runs the world, acts on the windows as the user does, and reads what the
// utility did as the driver and the desktop met it: the requests, modes, status texts, labels,
// messages and registry writes recorded here, and the link's own state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/desktop/desktop.h"
#include "sim/desktop/desktop_user.h"
#include "sim/desktop/utility_app.h"
#include "sim/world/driver_world.h"
#include "utility/forms/form.h"

namespace orv::sim::testing {

struct RecordedRequest {
    Time at = 0;
    uint32_t code = 0;
    std::vector<uint8_t> input;
    uint32_t error = 0;
};

struct RecordedMessage {
    std::string title;
    std::string text;
};

class UtilityWorld : public DesktopObserver {
public:
    // The driver's settings of TypicalSettings on COM `port` (also in Mode1, where the utility
    // reads it), and a controller of an infrared model with 40 x 30 sensors.
    explicit UtilityWorld(uint32_t port = 3, bool boot = true,
                          DesktopSettings desktop = DesktopSettings());
    ~UtilityWorld() override;

    sim::DriverWorld& world() { return world_; }
    Kernel& kernel() { return world_.kernel(); }
    Desktop& desktop() { return desktop_; }
    void Boot();

    // Starts a copy of the utility (host context) and returns it; `windows` makes its windows.
    // With `runMs`, the world runs until then.
    UtilityApp& Start(const std::string& commandLine = "", UtilityApp::WindowsFactory windows = {},
                      double runMs = 0);
    // The copy started first, its link, and the user's hands on the copy started last.
    UtilityApp& app() { return *apps_.front(); }
    utility::Link& link() { return apps_.front()->link(); }
    DesktopUser& user() { return *user_; }
    // A loaded window of the first copy by name (null when there is none); read between runs.
    orv::forms::Form* form(const std::string& name) { return app().forms().find(name); }

    void RunUntilMs(double ms) { kernel().RunUntil(static_cast<Time>(ms * kMillisecond)); }
    void RunForMs(double ms) { kernel().RunFor(static_cast<Time>(ms * kMillisecond)); }
    double NowMs() {
        return static_cast<double>(kernel().Now()) / static_cast<double>(kMillisecond);
    }

    // What the utility did.
    std::vector<RecordedRequest> requests;
    std::vector<int> modes;
    std::vector<std::string> statuses;
    std::vector<std::string> labels;
    std::vector<RecordedMessage> messages;
    std::vector<std::string> registryWrites;  // "path = data"
    std::vector<int> exits;
    std::vector<int> secondStarts;
    Time linkedAt = -1;  // when the active-device label first showed a device
    // Each entry of a popped-up menu: "<index> checked=<0|1> enabled=<0|1>".
    std::vector<std::string> menuEntries;
    // "<form> shown|hidden|closed", in order.
    std::vector<std::string> windowEvents;

    // The requests with this code, their inputs.
    std::vector<std::vector<uint8_t>> Inputs(uint32_t code) const;

    void Request(Time at, uint32_t code, const std::vector<uint8_t>& input,
                 uint32_t error) override;
    void RegistrySet(Time at, const std::string& path, const registry::Value& value) override;
    void Message(Time at, const std::string& title, const std::string& text, int answer) override;
    void Exit(Time at, int code) override;
    void SecondStart(Time at, int key) override;
    void Mode(Time at, int mode) override;
    void Status(Time at, const std::string& text) override;
    void Device(Time at, const std::string& label) override;
    void MenuEntry(Time at, int index, bool checked, bool enabled) override;

private:
    sim::DriverWorld world_;
    Desktop desktop_;
    std::vector<std::unique_ptr<UtilityApp>> apps_;
    std::unique_ptr<DesktopUser> user_;
};

}  // namespace orv::sim::testing
