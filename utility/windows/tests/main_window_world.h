// The utility with its main window f_main on the simulated desktop beside the whole driver:
// what the link shows reaches the window (and the desktop's records alike), and the window can be
// brought up as the user brings it from the tray.
#pragma once

#include <memory>
#include <string>

#include "utility/windows/f_main.h"
#include "utility/windows/tests/app_world.h"

namespace orv::utility::windows::testing {

// What the link shows goes to the main window and to the simulated desktop's records alike.
class BothObservers final : public LinkFormObserver {
public:
    BothObservers(LinkFormObserver& first, LinkFormObserver& second) : a_(first), b_(second) {}
    void StatusChanged(const std::string& text) override {
        a_.StatusChanged(text);
        b_.StatusChanged(text);
    }
    void ActiveDeviceChanged(const std::string& label) override {
        a_.ActiveDeviceChanged(label);
        b_.ActiveDeviceChanged(label);
    }
    void DeviceControlsChanged(bool enabled) override {
        a_.DeviceControlsChanged(enabled);
        b_.DeviceControlsChanged(enabled);
    }
    void ControlOnOff(bool on) override {
        a_.ControlOnOff(on);
        b_.ControlOnOff(on);
    }
    void DeviceListChanged() override {
        a_.DeviceListChanged();
        b_.DeviceListChanged();
    }
    void SensorCountsChanged() override {
        a_.SensorCountsChanged();
        b_.SensorCountsChanged();
    }

private:
    LinkFormObserver& a_;
    LinkFormObserver& b_;
};

class MainWindowWorld {
public:
    MainWindowWorld()
        : world_(std::make_unique<AppWorld>([this](Utility& link, orv::forms::Application& forms) {
              auto held = std::make_shared<Held>();
              held->main = std::make_unique<FMain>(forms, link);
              held->observers = std::make_unique<BothObservers>(world_->app(), *held->main);
              link.form.SetObserver(held->observers.get());
              held->main->Create(link.commandLine);
              main_ = held->main.get();
              return std::shared_ptr<void>(held);
          })) {}

    AppWorld& world() { return *world_; }
    FMain& main() { return *main_; }
    // The user brings the window up from the tray.
    void ShowMainWindow() {
        world_->user().Do([this](sim::forms::HeadlessUser&) {
            main_->ShowMainWindow();
            return std::string();
        });
    }

private:
    struct Held {
        std::unique_ptr<FMain> main;
        std::unique_ptr<BothObservers> observers;
    };
    std::unique_ptr<AppWorld> world_;
    FMain* main_ = nullptr;
};

}  // namespace orv::utility::windows::testing
