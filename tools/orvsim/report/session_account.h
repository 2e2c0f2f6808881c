// A replay told as a person would tell it: one line per step of the utility (started, linked to
// the controller, a window shown, a calibration, options applied and taken by the driver) and
// one per gesture of the finger (a tap, a drag, a hold: where the finger was, on which monitor,
// and what the mouse received). It is built from what the replay observes: the desktop's
// monitors, the controller's touch reports with the driver's mapping in force, the records the
// mouse class consumed, and the utility's windows, registry writes, requests and messages.
//
//   "   12.0 s  tap at (512, 300) on monitor 2 -> left click at pixel (2432, 300)"
//
// Positions of the finger are the pixel of its monitor where the driver maps the touch report;
// the mouse's are desktop pixels, where the utility aims absolute units (AbsoluteToDesktop).
// Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "driver/core/coordinate_mapping.h"
#include "driver/kernel/mouse_class.h"
#include "sim/desktop/desktop.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/registry/registry.h"
#include "tools/orvsim/report/pointer_track.h"
#include "tools/orvsim/report/touch_report_scan.h"

namespace orv::tools {

class SessionAccount final : public sim::DesktopObserver {
public:
    // `settings`: the machine's registry as the run starts (the settings before any change).
    explicit SessionAccount(const sim::registry::Registry& settings);

    // The desktop's monitors from now on (at time 0: those the run starts with).
    void Monitors(sim::Time at, const std::vector<sim::MonitorSpec>& monitors);
    // A window of the utility appeared (shown) or went out of sight.
    void Window(sim::Time at, const std::string& form, bool shown);
    // A record the mouse class consumed.
    void Mouse(sim::Time at, const kernel::MouseInputData& record);
    // Bytes of the controller that reached the COM port, with the driver's mapping in force
    // (none while there is no device).
    void ControllerBytes(sim::Time at, const std::vector<uint8_t>& bytes,
                         const std::optional<driver::MappingSettings>& mapping);

    void Request(sim::Time at, uint32_t code, const std::vector<uint8_t>& input,
                 uint32_t error) override;
    void RegistrySet(sim::Time at, const std::string& path,
                     const sim::registry::Value& value) override;
    void Message(sim::Time at, const std::string& title, const std::string& text,
                 int answer) override;
    void Exit(sim::Time at, int code) override;
    void SecondStart(sim::Time at, int key) override;
    void Device(sim::Time at, const std::string& label) override;
    void CalibrationRefused(sim::Time at, int target, const std::string& reason) override;
    void CalibrationFit(sim::Time at, double pixels) override;

    // The run is over (or its trace stopped): nothing more is told.
    void Close();
    // The account so far, in time order, each line ending in a line break; a gesture still
    // under way is told as far as it went.
    std::string Text();

private:
    struct Record {
        sim::Time at = 0;
        int32_t x = 0;
        int32_t y = 0;
        uint16_t buttons = 0;
        int16_t wheel = 0;  // the wheel's turn of a wheel record
    };
    struct Gesture {
        sim::Time pressed = 0;
        std::optional<sim::Time> released;
        int16_t rawX = 0;  // the press's raw position
        int16_t rawY = 0;
        std::optional<driver::MappedPoint> first;  // where the press and the last report map
        std::optional<driver::MappedPoint> last;
        std::vector<Record> records;
    };
    struct Line {
        sim::Time at = 0;
        std::string text;
    };

    void Add(sim::Time at, std::string text);
    void Touch(sim::Time at, const TouchReport& report,
               const std::optional<driver::MappingSettings>& mapping);
    void CloseGesture();
    std::string TellGesture(const Gesture& gesture) const;
    // "(512, 300) on monitor 2" for absolute units: the pixel of the monitor they land on.
    std::string Place(int32_t x, int32_t y, bool withMonitor = true) const;
    // The index of the monitor that absolute units land on.
    std::optional<size_t> MonitorOf(int32_t x, int32_t y) const;
    std::string Pixel(int32_t x, int32_t y) const;
    // The absolute units' span on the desktop as the driver's settings in force have it.
    PointerDesktop Desktop() const;
    // A watched setting as the utility wrote it last differs from the one the driver took.
    bool Changed(const char* name) const;
    static uint32_t Value(const std::map<std::string, uint32_t>& set, const char* name);
    // What the driver takes on its reload: the calibration's new values ("X 234..4054, Y
    // 188..3799 (were ...)") when they changed, and the other options that changed.
    std::optional<std::string> CalibrationTaken() const;
    std::string OptionsTaken() const;

    std::mutex lock_;
    bool closed_ = false;
    std::vector<Line> lines_;
    std::vector<sim::MonitorSpec> monitors_;  // as the utility lists them
    std::optional<size_t> desktopLine_;       // the line telling the monitors, while at time 0
    TouchReportScanner scanner_;
    std::optional<Gesture> gesture_;
    // The driver's settings as the utility wrote them ("Mode1\\TouchMode"), and as the driver
    // last took them.
    std::map<std::string, uint32_t> settings_;
    std::map<std::string, uint32_t> taken_;
    std::string device_ = "...";
    bool mainShown_ = false;   // since the utility's start
    bool secondCopy_ = false;  // the next exit is a second copy's
    bool calibrating_ = false;
    int calibrationTouches_ = 0;
    int calibrationMonitor_ = 1;
    std::optional<int> calibrated_;  // touches of a calibration not yet taken by the driver
    std::string calibrationMessage_;
    std::vector<std::string> calibrationRefusals_;  // "far at target 2"
    std::optional<double> calibrationFit_;
};

}  // namespace orv::tools
