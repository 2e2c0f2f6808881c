#include "utility/link/link_report.h"

#include <algorithm>

namespace orv::utility {

template <typename Call>
void LinkReport::tell(Call call) {
    // A watcher may come or go while it is told: the list as it was.
    const std::vector<LinkObserver*> watchers = watchers_;
    for (LinkObserver* watcher : watchers) {
        call(*watcher);
    }
    call(mainWindow());
}

void LinkReport::Watch(LinkObserver& watcher) {
    watchers_.push_back(&watcher);
}

void LinkReport::Unwatch(LinkObserver& watcher) {
    std::erase(watchers_, &watcher);
}

void LinkReport::SetMainWindow(LinkObserver* window) {
    main_ = window;
}

void LinkReport::ForgetMainWindow(const LinkObserver& window) {
    if (main_ == &window) {
        main_ = nullptr;
    }
}

void LinkReport::MainWindowCreated() {
    tell([](LinkObserver& o) { o.MainWindowCreated(); });
}

void LinkReport::ModeChanged(int16_t mode) {
    tell([mode](LinkObserver& o) { o.ModeChanged(mode); });
}

void LinkReport::FrameTaken(const std::vector<uint8_t>& frame) {
    tell([&frame](LinkObserver& o) { o.FrameTaken(frame); });
}

void LinkReport::StatusChanged(const std::string& text) {
    if (text == status_) {
        return;
    }
    status_ = text;
    tell([&text](LinkObserver& o) { o.StatusChanged(text); });
}

void LinkReport::DeviceListChanged(const std::vector<DeviceListEntry>& entries) {
    tell([&entries](LinkObserver& o) { o.DeviceListChanged(entries); });
}

void LinkReport::ActiveDeviceChanged(const std::string& label) {
    tell([&label](LinkObserver& o) { o.ActiveDeviceChanged(label); });
}

void LinkReport::ControlOnOff(bool on) {
    deviceControls_ = on;
    tell([on](LinkObserver& o) { o.ControlOnOff(on); });
}

void LinkReport::AutoLaunchEnabled(bool enabled) {
    tell([enabled](LinkObserver& o) { o.AutoLaunchEnabled(enabled); });
}

void LinkReport::ShowButtonEnabled(bool enabled) {
    tell([enabled](LinkObserver& o) { o.ShowButtonEnabled(enabled); });
}

void LinkReport::SearchStateChanged(bool searchEnabled, bool busy) {
    tell([=](LinkObserver& o) { o.SearchStateChanged(searchEnabled, busy); });
}

void LinkReport::SensorCountsChanged(int x, int y) {
    tell([=](LinkObserver& o) { o.SensorCountsChanged(x, y); });
}

void LinkReport::RestoreRequested() {
    tell([](LinkObserver& o) { o.RestoreRequested(); });
}

void LinkReport::CalibrationRefused(int16_t target, const std::string& reason) {
    tell([target, &reason](LinkObserver& o) { o.CalibrationRefused(target, reason); });
}

void LinkReport::CalibrationFit(double pixels) {
    tell([pixels](LinkObserver& o) { o.CalibrationFit(pixels); });
}

}  // namespace orv::utility
