// What the link reports: every watcher hears it before the main window does, the bare main
// window stands in while the program has none, and the status line is told only when it changes.
#include "utility/link/link_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::utility {
namespace {

struct Recorder final : LinkObserver {
    Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void StatusChanged(const std::string& text) override { log_->push_back(name_ + " " + text); }
    void KeyDown(int key) override { log_->push_back(name_ + " key " + std::to_string(key)); }
    std::vector<std::string>* log_;
    std::string name_;
};

TEST(LinkReport, WatchersFirstThenTheMainWindowOrTheBareOne) {
    std::vector<std::string> log;
    Recorder bare(&log, "bare");
    Recorder trace(&log, "trace");
    Recorder main(&log, "main");
    LinkReport report(bare);
    report.Watch(trace);
    report.StatusChanged("a");
    report.SetMainWindow(&main);
    report.StatusChanged("b");
    report.StatusChanged("b");
    report.mainWindow().KeyDown(116);
    report.SetMainWindow(nullptr);
    report.Unwatch(trace);
    report.StatusChanged("");
    EXPECT_EQ(log, (std::vector<std::string>{"trace a", "bare a", "trace b", "main b",
                                             "main key 116", "bare "}));
    EXPECT_EQ(report.status(), "");
}

TEST(LinkReport, TheDeviceControlsStateIsTheLastOneReported) {
    std::vector<std::string> log;
    Recorder bare(&log, "bare");
    LinkReport report(bare);
    EXPECT_FALSE(report.deviceControls());
    report.ControlOnOff(true);
    EXPECT_TRUE(report.deviceControls());
    report.ControlOnOff(false);
    EXPECT_FALSE(report.deviceControls());
}

}  // namespace
}  // namespace orv::utility
