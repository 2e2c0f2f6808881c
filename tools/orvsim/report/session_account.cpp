/*
 * Turns the events of a replay into a timed text account. The callbacks take the lock, drop what
 * comes after Close, and either add a line at once or gather state: a touch report opens a
 * gesture, mouse records join it, and the next touch or Text closes it into one line. Settings are
 * held twice, as last written and as last taken by the driver; a successful IOCTL_CALIB_END
 * request tells the difference and makes the two equal. Text sorts the lines by time, because a
 * gesture is told late but dated at its press.
 */
#include "tools/orvsim/report/session_account.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "orv/control_codes.h"
#include "orv/controller_protocol.h"
#include "sim/world/driver_world.h"
#include "tools/orvsim/report/pointer_picture.h"
#include "utility/forms/keys.h"

namespace orv::tools {

namespace {

using kernel::MOUSE_LEFT_BUTTON_DOWN;
using kernel::MOUSE_LEFT_BUTTON_UP;
using kernel::MOUSE_RIGHT_BUTTON_DOWN;
using kernel::MOUSE_RIGHT_BUTTON_UP;
using kernel::MOUSE_WHEEL;

// Positions farther apart than this (in pixels, on either axis) make a drag rather than a tap.
constexpr long kDragDistance = 8;
// A touch that rests this long is told as a hold rather than a tap.
constexpr sim::Time kHoldTime = 500 * sim::kMillisecond;

// The settings the account tells of, as "Key\\Name" below the driver's service key's Ser001.
constexpr const char* kWatched[] = {
    "Mode1\\TouchMode",     "Mode1\\CalibX0",     "Mode1\\CalibX1",        "Mode1\\CalibY0",
    "Mode1\\CalibY1",       "Mode1\\OffsetX",     "Mode1\\OffsetY",        "Mode1\\ScrMaxResX",
    "Mode1\\ScrMaxResY",    "Mode1\\uOffsetX",    "Mode1\\uOffsetY",       "Mode1\\Rotation",
    "Mode1\\DisplayDevice", "Mode1\\Win10OldVer", "Default\\LongP_RClick", "Default\\LongP_Time",
    "Default\\LongP_Area",  "Default\\Scroll",    "Default\\Sound",        "Default\\DblTime",
};

// Two desktop positions farther apart than a tap's wobble.
bool Apart(const DesktopPoint& a, const DesktopPoint& b) {
    // Both positions are rounded to whole pixels and each axis is compared by itself: (100, 100)
    // and (108, 92) are still together, (100, 100) and (109, 100) are apart.
    return std::labs(std::lround(a.x) - std::lround(b.x)) > kDragDistance ||
           std::labs(std::lround(a.y) - std::lround(b.y)) > kDragDistance;
}

std::string Seconds(sim::Time duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(duration) / double(sim::kSecond));
    return text;
}

// Settings are stored unsigned although some can be negative: 0xFFFFFFFB is told as -5.
long Signed(uint32_t value) {
    return static_cast<long>(static_cast<int32_t>(value));
}

std::string Pair(long x, long y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// "Mode1\\TouchMode" for a full path of the driver's settings; empty for any other path.
std::string SettingName(const std::string& path) {
    for (const char* key : {sim::kMode1Key, sim::kDefaultKey}) {
        const std::string prefix = std::string(key) + "\\";
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
            // The prefix ends in a backslash, so the search starts one character before it and
            // finds the backslash in front of the key's own name. What is left is that name with
            // its closing backslash, to which the value's name is added to match the entries of
            // kWatched.
            const std::string keyName = prefix.substr(prefix.rfind('\\', prefix.size() - 2) + 1);
            return keyName + path.substr(prefix.size());
        }
    }
    return {};
}

// Null means the form has no name here, and Window then tells the form's own name.
const char* WindowName(const std::string& form) {
    if (form == "f_Sensor") {
        return "the sensor chart";
    }
    if (form == "f_SensorDebug") {
        return "the sensor data view";
    }
    if (form == "f_DblClick") {
        return "the double-click window";
    }
    if (form == "f_RightBtn") {
        return "the button select window";
    }
    if (form == "f_securityAdvance") {
        return "the security program list";
    }
    if (form == "f_Monitor") {
        return "a monitor's number";
    }
    return nullptr;
}

}  // namespace

// Takes the starting values, so that only later writes count as changes. A value that is missing
// or unreadable gets no entry, which Value reads as 0.
SessionAccount::SessionAccount(const sim::registry::Registry& settings) {
    for (const char* name : kWatched) {
        const std::string setting = name;
        const size_t slash = setting.find('\\');
        const std::string key = std::string(
            setting.compare(0, slash, "Mode1") == 0 ? sim::kMode1Key : sim::kDefaultKey);
        if (const sim::registry::Value* value =
                settings.FindValue(key, setting.substr(slash + 1))) {
            if (const std::optional<uint32_t> number = sim::SettingAsTheDriverReadsIt(*value)) {
                settings_[setting] = *number;
            }
        }
    }
    // What the registry holds at the start counts as already in force, so Changed finds nothing
    // until a setting is written.
    taken_ = settings_;
}

// The caller holds the lock. Lines go in as they are told, which for a gesture is after its own
// time, so the list is in no time order until Text sorts it.
void SessionAccount::Add(sim::Time at, std::string text) {
    lines_.push_back(Line{at, std::move(text)});
}

// Reads taken_ and not settings_: until the driver reloads, touches are still placed by the former
// touch monitor and mapping. A negative DisplayDevice is a huge number when unsigned and falls
// back to monitor 0, like an index past the end of the list.
PointerDesktop SessionAccount::Desktop() const {
    PointerDesktop desktop;
    desktop.monitors = monitors_;
    const uint32_t display = Value(taken_, "Mode1\\DisplayDevice");
    desktop.touchMonitor = display < monitors_.size() ? display : 0;
    desktop.virtualDesktop = Value(taken_, "Mode1\\Win10OldVer") > 0;
    return desktop;
}

void SessionAccount::Monitors(sim::Time at, const std::vector<sim::MonitorSpec>& monitors) {
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    monitors_.clear();
    // A mirroring adapter or one not attached to the desktop gives no entry of the list.
    for (const sim::MonitorSpec& m : monitors) {
        if (!m.mirroring && !m.detached) {
            monitors_.push_back(m);
        }
    }
    std::string text = "desktop: ";
    for (size_t i = 0; i < monitors_.size(); ++i) {
        const sim::MonitorSpec& m = monitors_[i];
        // Monitors are counted from 1 in the text and from 0 in the settings, as in "monitor 1
        // 1920 x 1080 at (0, 0) (primary), monitor 2 1280 x 1024 at (1920, 0)".
        text += (i == 0 ? "monitor " : ", monitor ") + std::to_string(i + 1) + " " +
                std::to_string(m.width) + " x " + std::to_string(m.height) + " at " +
                Pair(m.left, m.top) + (m.primary ? " (primary)" : "");
    }
    if (monitors_.empty()) {
        text += "no monitor";
    }
    // The desktop a capture sets at time 0 replaces the one the run started with.
    if (desktopLine_ && lines_[*desktopLine_].at == at) {
        // desktopLine_ still names this line, so a further desktop at the same time replaces the
        // text again.
        lines_[*desktopLine_].text = text;
        return;
    }
    // Taken before Add appends, so it is the index of the new line. It holds only while lines_ is
    // not reordered.
    desktopLine_ = lines_.size();
    Add(at, text);
}

void SessionAccount::Window(sim::Time at, const std::string& form, bool shown) {
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    // The calibration screen gets no line of its own. Showing it clears what the previous
    // calibration left, hiding it stores the number of touches in calibrated_, and the next
    // successful reload request tells the result.
    if (form == "f_CalibT") {
        if (shown) {
            calibrating_ = true;
            calibrationMonitor_ = static_cast<int>(Value(taken_, "Mode1\\DisplayDevice")) + 1;
            calibrationTouches_ = 0;
            calibrationMessage_.clear();
            calibrationRefusals_.clear();
            calibrationFit_.reset();
        } else if (calibrating_) {
            // Reached only if the screen was shown before; a hide without a show must not set
            // calibrated_, or the next reload would be told as a calibration.
            calibrating_ = false;
            calibrated_ = calibrationTouches_;
        }
        return;
    }
    if (!shown) {
        return;
    }
    // The main window shows at the start, and again whenever it comes back from the tray.
    if (form == "f_main") {
        if (!mainShown_) {
            Add(at, "utility started, its main window shown");
            mainShown_ = true;
        }
        return;
    }
    const char* name = WindowName(form);
    Add(at, std::string(name != nullptr ? name : "window " + form) + " shown" +
                (name != nullptr ? " (" + form + ")" : std::string()));
}

void SessionAccount::Mouse(sim::Time at, const kernel::MouseInputData& record) {
    if ((record.Flags & kernel::MOUSE_MOVE_ABSOLUTE) == 0) {
        return;
    }
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    // Records before any touch (a synthetic drag of the utility) belong to no gesture.
    if (gesture_) {
        // The wheel amount is signed but comes in an unsigned field: 0xFF88 becomes -120. Without
        // the wheel flag the field is not read as a wheel amount and counts as 0.
        const int16_t wheel = (record.ButtonFlags & MOUSE_WHEEL) != 0
                                  ? static_cast<int16_t>(record.ButtonData)
                                  : int16_t{0};
        // A released gesture stays open until the next touch report, so records that reach the
        // mouse after the finger has left are still told with their touch.
        gesture_->records.push_back(
            Record{at, record.LastX, record.LastY, record.ButtonFlags, wheel});
    }
}

void SessionAccount::ControllerBytes(sim::Time at, const std::vector<uint8_t>& bytes,
                                     const std::optional<driver::MappingSettings>& mapping) {
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    for (const uint8_t byte : bytes) {
        // The scanner keeps its state between calls, so a report split over two chunks gets the
        // time and the mapping of the chunk that completes it.
        if (const std::optional<TouchReport> report = scanner_.Feed(byte)) {
            Touch(at, *report, mapping);
        }
    }
}

void SessionAccount::Touch(sim::Time at, const TouchReport& report,
                           const std::optional<driver::MappingSettings>& mapping) {
    // The calibration screen takes the touches: they go to the utility, not to the mouse.
    if (calibrating_) {
        // Only presses count, so a touch with many reports is one touch. An open gesture is left
        // as it is.
        calibrationTouches_ += report.kind == kTouchPress ? 1 : 0;
        return;
    }
    std::optional<driver::MappedPoint> point;
    if (mapping) {
        point = driver::ComputeMapping(*mapping, report.rawX, report.rawY);
    }
    // A press closes the open gesture even if no release was seen, and that gesture is then told
    // as still touching. A report that is no press opens a gesture when none is open or the last
    // was released, so a touch whose press was missed still gets a line.
    if (report.kind == kTouchPress || !gesture_ || gesture_->released) {
        CloseGesture();
        Gesture next;
        next.pressed = at;
        next.rawX = report.rawX;
        next.rawY = report.rawY;
        next.first = point;
        gesture_ = std::move(next);
    }
    // Set by each report including the release, so it ends where the finger left. It is empty when
    // that report had no mapping, even if the first one had.
    gesture_->last = point;
    if (report.kind == kTouchRelease) {
        gesture_->released = at;
    }
}

// Counts pixels across the whole desktop, where Place counts them from the corner of one monitor.
std::string SessionAccount::Pixel(int32_t x, int32_t y) const {
    const DesktopPoint at = AbsoluteToDesktop(Desktop(), x, y);
    return Pair(std::lround(at.x), std::lround(at.y));
}

// The left and top edges belong to a monitor, the right and bottom ones do not: on a monitor at 0
// that is 1920 wide, x 1919 is inside and 1920 is not. Where monitors overlap, the first in the
// list wins.
std::optional<size_t> SessionAccount::MonitorOf(int32_t x, int32_t y) const {
    const DesktopPoint at = AbsoluteToDesktop(Desktop(), x, y);
    const long px = std::lround(at.x);
    const long py = std::lround(at.y);
    for (size_t i = 0; i < monitors_.size(); ++i) {
        const sim::MonitorSpec& m = monitors_[i];
        if (px >= m.left && px < long(m.left) + m.width && py >= m.top &&
            py < long(m.top) + m.height) {
            return i;
        }
    }
    return std::nullopt;
}

std::string SessionAccount::Place(int32_t x, int32_t y, bool withMonitor) const {
    const DesktopPoint at = AbsoluteToDesktop(Desktop(), x, y);
    const long px = std::lround(at.x);
    const long py = std::lround(at.y);
    const std::optional<size_t> monitor = MonitorOf(x, y);
    if (!monitor) {
        return Pair(px, py) + " off the monitors";
    }
    const sim::MonitorSpec& m = monitors_[*monitor];
    // Counted from the monitor's own corner: desktop (2020, 50) on a second monitor at (1920, 0)
    // is told as "(100, 50) on monitor 2".
    return Pair(px - m.left, py - m.top) +
           (withMonitor ? " on monitor " + std::to_string(*monitor + 1) : std::string());
}

// Tells a gesture from two sides that are judged separately: the finger by its mapped touch
// reports, the mouse by the records gathered meanwhile. A finger's drag can therefore stand beside
// a scroll, a held button or nothing at all.
std::string SessionAccount::TellGesture(const Gesture& g) const {
    const Record* leftDown = nullptr;
    const Record* leftUp = nullptr;
    const Record* rightDown = nullptr;
    bool rightUp = false;
    int32_t wheel = 0;
    for (const Record& r : g.records) {
        // Steps add up with their signs, so 120 followed by -120 gives 0 and is not told as
        // scrolling.
        wheel += r.wheel;
        if ((r.buttons & MOUSE_LEFT_BUTTON_DOWN) != 0 && leftDown == nullptr) {
            leftDown = &r;
        }
        // A release counts only after a press of this gesture, so one left over from an earlier
        // press is not taken for the end of a click. The first press and the first release after
        // it are kept.
        if ((r.buttons & MOUSE_LEFT_BUTTON_UP) != 0 && leftDown != nullptr && leftUp == nullptr) {
            leftUp = &r;
        }
        if ((r.buttons & MOUSE_RIGHT_BUTTON_DOWN) != 0 && rightDown == nullptr) {
            rightDown = &r;
        }
        rightUp = rightUp || ((r.buttons & MOUSE_RIGHT_BUTTON_UP) != 0 && rightDown != nullptr);
    }

    // Where the finger was: at the press, and where it left the frame (the monitor named once
    // when both lie on the same one).
    const std::string at =
        g.first ? Place(g.first->X, g.first->Y) : "frame " + Pair(g.rawX, g.rawY) + " (no device)";
    std::string fromTo = "from " + at;
    if (g.first && g.last) {
        const std::optional<size_t> monitor = MonitorOf(g.first->X, g.first->Y);
        // Both ends must be on a monitor, and on the same one. Then only the end names it, as in
        // "from (10, 20) to (300, 20) on monitor 1"; otherwise both ends are told in full.
        const bool oneMonitor = monitor && monitor == MonitorOf(g.last->X, g.last->Y);
        fromTo = "from " + (oneMonitor ? Place(g.first->X, g.first->Y, false) : at) + " to " +
                 Place(g.last->X, g.last->Y);
    }
    // What the finger did: moved along the frame (a drag), rested (a hold), or neither.
    bool dragged = false;
    // Without a mapped point at both ends no distance is known, and the touch counts as not moved.
    if (g.first && g.last) {
        const DesktopPoint a = AbsoluteToDesktop(Desktop(), g.first->X, g.first->Y);
        const DesktopPoint b = AbsoluteToDesktop(Desktop(), g.last->X, g.last->Y);
        dragged = Apart(a, b);
    }
    std::string finger;
    // The distance is tested before the time, so a slow drag is not told as a hold. Hold and tap
    // both need the release, since the duration is unknown before it; exactly 500 ms is already a
    // hold.
    if (dragged) {
        finger = "drag " + fromTo;
    } else if (g.released && *g.released - g.pressed >= kHoldTime) {
        finger = "hold " + Seconds(*g.released - g.pressed) + " at " + at;
    } else if (g.released) {
        finger = "tap at " + at;
    } else {
        finger = "touch at " + at;
    }
    if (!g.released) {
        finger += ", still touching at the end";
    }

    // What the mouse received.
    std::string mouse;
    // The right button is tested first because the same touch may also have pressed the left one.
    // That left press is then mentioned only if it was not released.
    if (rightDown != nullptr) {
        mouse = "right click (long press) at pixel " + Pixel(rightDown->x, rightDown->y);
        if (!rightUp) {
            mouse += ", the right button still down";
        }
        if (leftDown != nullptr && leftUp == nullptr) {
            mouse += "; the touch's left press is never released";
        }
    } else if (leftDown != nullptr && leftUp != nullptr) {
        // Judged by where the mouse records pressed and released, not by the finger, with the same
        // distance that makes a finger's drag.
        if (Apart(AbsoluteToDesktop(Desktop(), leftDown->x, leftDown->y),
                  AbsoluteToDesktop(Desktop(), leftUp->x, leftUp->y))) {
            mouse = "left button held from " + Pixel(leftDown->x, leftDown->y) + " to " +
                    Pixel(leftUp->x, leftUp->y);
        } else {
            mouse = "left click at pixel " + Pixel(leftDown->x, leftDown->y);
        }
    } else if (leftDown != nullptr) {
        mouse =
            "left button pressed at pixel " + Pixel(leftDown->x, leftDown->y) + ", not released";
    } else if (wheel != 0) {
        // 120 wheel units make a notch of the wheel.
        char notches[32];
        // A sum of -300 is told as "scrolled down by 300 wheel units (2.5 notches) without a
        // button"; a positive sum is up.
        std::snprintf(notches, sizeof(notches), "%.1f", std::abs(wheel) / 120.0);
        mouse = std::string("scrolled ") + (wheel > 0 ? "up" : "down") + " by " +
                std::to_string(std::abs(wheel)) + " wheel units (" + notches +
                " notches) without a button";
    } else if (!g.records.empty()) {
        // With no button and no wheel amount left, only the last position is told.
        mouse = "pointer moved to pixel " + Pixel(g.records.back().x, g.records.back().y) +
                " without a button";
    } else {
        mouse = "nothing reached the mouse";
    }
    return finger + " -> " + mouse;
}

// The line is dated at the press although it can be written only now. Without an open gesture
// nothing happens, so callers need not check.
void SessionAccount::CloseGesture() {
    if (gesture_) {
        Add(gesture_->pressed, TellGesture(*gesture_));
        gesture_.reset();
    }
}

void SessionAccount::Request(sim::Time at, uint32_t code, const std::vector<uint8_t>& /*input*/,
                             uint32_t error) {
    // The driver reads its settings again: what the utility wrote since is now in force.
    if (code != IOCTL_CALIB_END || error != 0) {
        // Another request, or one that failed, leaves taken_ alone, and the changes wait for the
        // next successful reload.
        return;
    }
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    // Both texts compare settings_ with taken_, so they must be made before the assignment below
    // makes the two equal.
    const std::optional<std::string> calibration = CalibrationTaken();
    const std::string options = OptionsTaken();
    taken_ = settings_;
    constexpr char kReload[] = "; the driver reloads its settings";
    // Set when the calibration screen is hidden and cleared at the end of this branch, so one
    // reload is told as the calibration and those after it as applied options.
    if (calibrated_) {
        // The parts join up as in "calibration on monitor 1: 5 touches, 1 refused (reason at
        // target 2), fit 0.8 pixels, new values ...", and those with nothing to tell are left out.
        std::string text = "calibration on monitor " + std::to_string(calibrationMonitor_) + ": " +
                           std::to_string(*calibrated_) +
                           (*calibrated_ == 1 ? " touch, " : " touches, ");
        // The touches refused on the way, and how well the result fits the four that counted.
        if (!calibrationRefusals_.empty()) {
            std::string which;
            for (const std::string& refusal : calibrationRefusals_) {
                which += (which.empty() ? "" : ", ") + refusal;
            }
            text += std::to_string(calibrationRefusals_.size()) + " refused (" + which + "), ";
        }
        if (calibrationFit_) {
            char fit[48];
            std::snprintf(fit, sizeof fit, "fit %.1f pixels, ", *calibrationFit_);
            text += fit;
        }
        text += calibration ? "new values " + *calibration : "no new values";
        // The message repeats the new values; without them it says why.
        if (!calibration && !calibrationMessage_.empty()) {
            text += " (\"" + calibrationMessage_ + "\")";
        }
        if (!options.empty()) {
            text += "; also " + options;
        }
        // From here a calibration message gets a line of its own again. The refusals and the fit
        // stay until the screen next shows, but are read only while calibrated_ is set.
        calibrated_.reset();
        Add(at, text + kReload);
        return;
    }
    std::string text = calibration ? "calibration " + *calibration : std::string();
    if (!options.empty()) {
        text += (text.empty() ? "" : ", ") + options;
    }
    // A reload that finds no difference still gets its line.
    Add(at, "options applied: " + (text.empty() ? std::string("nothing changed") : text) + kReload);
}

// A setting absent from a map counts as 0, so writing 0 to one that had no value is no change.
bool SessionAccount::Changed(const char* name) const {
    return Value(settings_, name) != Value(taken_, name);
}

uint32_t SessionAccount::Value(const std::map<std::string, uint32_t>& set, const char* name) {
    const auto found = set.find(name);
    return found == set.end() ? 0 : found->second;
}

// A change to one of the four limits tells all of them, first as written and then as the driver
// had them, so this must run before Request updates taken_. No value means that none changed.
std::optional<std::string> SessionAccount::CalibrationTaken() const {
    if (!Changed("Mode1\\CalibX0") && !Changed("Mode1\\CalibX1") && !Changed("Mode1\\CalibY0") &&
        !Changed("Mode1\\CalibY1")) {
        return std::nullopt;
    }
    const auto range = [](const std::map<std::string, uint32_t>& set) {
        const auto value = [&set](const char* name) {
            return std::to_string(Signed(Value(set, name)));
        };
        return "X " + value("Mode1\\CalibX0") + ".." + value("Mode1\\CalibX1") + ", Y " +
               value("Mode1\\CalibY0") + ".." + value("Mode1\\CalibY1");
    };
    return range(settings_) + " (were " + range(taken_) + ")";
}

// Settings that belong together share one part, so a change to one tells the current values of its
// group. The calibration limits are left to CalibrationTaken, and the text is empty when nothing
// here changed.
std::string SessionAccount::OptionsTaken() const {
    const auto now = [this](const char* name) { return Value(settings_, name); };
    const auto number = [&now](const char* name) { return std::to_string(Signed(now(name))); };
    std::vector<std::string> parts;
    if (Changed("Mode1\\TouchMode")) {
        parts.push_back("touch mode " + number("Mode1\\TouchMode") + " (" +
                        TouchModeMeaningOf(static_cast<int32_t>(now("Mode1\\TouchMode"))).effect +
                        ")");
    }
    // Only the value 1 means on. While it is off, a new time or area is not told; while it is on,
    // either one repeats the whole part, though only the time appears in it, 1500 as "1.5 s".
    const bool longPress = now("Default\\LongP_RClick") == 1;
    if (Changed("Default\\LongP_RClick") ||
        (longPress && (Changed("Default\\LongP_Time") || Changed("Default\\LongP_Area")))) {
        parts.push_back(longPress
                            ? "long press on (a right click after " +
                                  Seconds(now("Default\\LongP_Time") * sim::kMillisecond) + ")"
                            : "long press off");
    }
    if (Changed("Mode1\\DisplayDevice")) {
        // The setting counts monitors from 0 and the account from 1.
        parts.push_back("touch monitor " + std::to_string(Signed(now("Mode1\\DisplayDevice")) + 1));
    }
    if (Changed("Mode1\\OffsetX") || Changed("Mode1\\OffsetY") || Changed("Mode1\\ScrMaxResX") ||
        Changed("Mode1\\ScrMaxResY")) {
        parts.push_back("touches mapped onto X " + number("Mode1\\OffsetX") + ".." +
                        number("Mode1\\ScrMaxResX") + ", Y " + number("Mode1\\OffsetY") + ".." +
                        number("Mode1\\ScrMaxResY"));
    }
    if (Changed("Mode1\\Win10OldVer")) {
        parts.push_back(now("Mode1\\Win10OldVer") > 0 ? "mapped across the virtual desktop"
                                                      : "mapped from the primary monitor");
    }
    if (Changed("Mode1\\uOffsetX") || Changed("Mode1\\uOffsetY")) {
        parts.push_back("fine offset (" + number("Mode1\\uOffsetX") + ", " +
                        number("Mode1\\uOffsetY") + ")");
    }
    if (Changed("Mode1\\Rotation")) {
        // Only the lowest two bits count, in quarter turns: 1 gives 90 degrees, 3 gives 270 and 5
        // gives 90 again.
        parts.push_back("rotation " + std::to_string((now("Mode1\\Rotation") & 3) * 90) +
                        " degrees");
    }
    if (Changed("Default\\Scroll")) {
        parts.push_back(now("Default\\Scroll") == 1 ? "scroll on" : "scroll off");
    }
    if (Changed("Default\\Sound")) {
        parts.push_back("sound " + number("Default\\Sound"));
    }
    if (Changed("Default\\DblTime")) {
        parts.push_back("double-click time " + number("Default\\DblTime") + " ms");
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// Updates settings_ alone; the value takes effect in the account when Request copies it to taken_.
// Names under the two keys that are not in kWatched are stored as well, but no text uses them.
void SessionAccount::RegistrySet(sim::Time /*at*/, const std::string& path,
                                 const sim::registry::Value& value) {
    const std::string name = SettingName(path);
    if (name.empty()) {
        return;
    }
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    if (const std::optional<uint32_t> number = sim::SettingAsTheDriverReadsIt(value)) {
        settings_[name] = *number;
    }
}

void SessionAccount::Message(sim::Time at, const std::string& title, const std::string& text,
                             int /*answer*/) {
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    // Between the hiding of the calibration screen and the reload, a calibration message is kept
    // for the reload's line, the last one replacing those before it. At other times it is told
    // like any message.
    if (calibrated_ && title.find("Calibra") != std::string::npos) {
        calibrationMessage_ = text;
        return;
    }
    Add(at, "message \"" + title + "\": \"" + text + "\"");
}

void SessionAccount::CalibrationRefused(sim::Time /*at*/, int target, const std::string& reason) {
    std::lock_guard<std::mutex> held(lock_);
    if (!closed_) {
        // Gathered in order of arrival and told together when the driver reloads.
        calibrationRefusals_.push_back(reason + " at target " + std::to_string(target));
    }
}

void SessionAccount::CalibrationFit(sim::Time /*at*/, double pixels) {
    std::lock_guard<std::mutex> held(lock_);
    if (!closed_) {
        calibrationFit_ = pixels;
    }
}

void SessionAccount::Exit(sim::Time at, int code) {
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    // A second copy that handed its key on ends at once; the running one goes on.
    if (secondCopy_) {
        // The flag covers one exit only; the next is the running utility's own.
        secondCopy_ = false;
        return;
    }
    Add(at, "utility ended (exit code " + std::to_string(code) + ")");
    // Lets Window tell the main window again if the utility is started once more.
    mainShown_ = false;
}

void SessionAccount::SecondStart(sim::Time at, int key) {
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    Add(at, std::string("utility started again: the second copy hands the running one ") +
                forms::KeyStrokeName(forms::KeyStroke{static_cast<forms::KeyCode>(key)}) +
                " and ends");
    // Makes Exit pass over the end of this copy, which would otherwise be told as the end of the
    // utility.
    secondCopy_ = true;
}

void SessionAccount::Device(sim::Time at, const std::string& label) {
    std::lock_guard<std::mutex> held(lock_);
    if (closed_) {
        return;
    }
    // The same label again is no change and gets no line.
    if (label == device_) {
        return;
    }
    // The label "..." stands for no controller; a change from one real label to another is told as
    // a new link.
    const bool linked = label != "...";
    Add(at, linked ? "utility linked to the controller: " + label : "utility lost the controller");
    device_ = label;
}

// Stops the intake only: a gesture still open is kept, and Text tells it.
void SessionAccount::Close() {
    std::lock_guard<std::mutex> held(lock_);
    closed_ = true;
}

std::string SessionAccount::Text() {
    std::lock_guard<std::mutex> held(lock_);
    // Must come before the sort, since it may append a line dated earlier than those already
    // there.
    CloseGesture();
    // Being stable, the sort keeps lines of the same time in the order they were added.
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const Line& a, const Line& b) { return a.at < b.at; });
    // The sort may have moved the desktop's line, so the stored index could name another one. Once
    // cleared, the next desktop adds a new line.
    desktopLine_.reset();
    std::string out;
    for (const Line& line : lines_) {
        char time[32];
        // The time is padded to six characters so that the texts line up: 12.34 seconds become "
        // 12.3 s  ". The lines are kept, so a further call gives the whole account again.
        std::snprintf(time, sizeof time, "%6.1f s  ", double(line.at) / double(sim::kSecond));
        out += time + line.text + "\n";
    }
    return out;
}

}  // namespace orv::tools
