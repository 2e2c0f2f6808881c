// The touch options of the main window's pages: what each control does to the records, the
// automatic calibration rule, the model's pre-defined screen rectangle and the unit conversions
// on the touch monitor.
#include "utility/windows/touch_options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "utility/link/unit_conversions.h"
#include "utility/link/value_routines.h"
#include "utility/windows/display_page.h"
#include "utility/windows/f_main.h"
#include "utility/windows/rotation_pictures.h"
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

namespace {

// Connects the option controls with the settings store in both directions. The handlers attached
// by Wire carry user actions into the working options or the active device record, while the Show
// methods put the stored values back into the controls. Handlers must be attached before the Show
// methods run, because slider captions are written by the change handlers. The member regul is
// shared state: loading from the INI file fills it, and the mapping and resolution methods read it
// while the pre-defined offset box is checked. The calibration and mapping rules are free
// functions, so applying them and recognising them in a stored record use the same arithmetic.
constexpr int32_t kFullScale = 65535;
constexpr int kSoundDefaultFrequency = 336;
constexpr int kSoundDefaultDuration = 50;
constexpr int kLongPressDefaultTime = 1500;
constexpr int kLongPressDefaultArea = 10;

// The leading number of a text as the utility reads numbers out of texts: blanks skipped, a
// sign, digits with an optional fraction and exponent; no number gives 0.
double LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    std::string number;
    // The sign must touch the number: "- 5" has a blank after the sign, finds no digits and gives
    // 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number += text[i++];
    }
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        number += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            number += text[i++];
            digits = true;
        }
    }
    // Without this test a lone sign or point would reach strtod; "-" and "." give 0 here.
    if (!digits) {
        return 0;
    }
    // The exponent is collected apart and joined only once it has digits, so "12e+" reads as 12
    // and "12e2" as 1200.
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent += text[j++];
        }
        bool expDigits = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            exponent += text[j++];
            expDigits = true;
        }
        if (expDigits) {
            number += exponent;
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // Digits can still overflow a double, as "1e999" does; the infinity becomes 0 so that callers
    // round a finite number.
    return std::isfinite(value) ? value : 0;
}

// A slider is first moved to its maximum, then to the value clamped into its range, so that its
// change behaviour runs even when the value equals the slider's position.
void SlideTo(forms::Control& slider, int32_t value) {
    // A wired slider's handler may store the maximum for a moment; the second call then leaves the
    // wanted value in the working option. The clamp keeps a stored value outside the slider's
    // range from reaching SetValue.
    slider.SetValue(slider.maximum());
    slider.SetValue(std::clamp<int32_t>(value, slider.minimum(), slider.maximum()));
}

// Places a 0..65535 part on the line between two edges: part 0 gives from and 65535 gives to. With
// from 32768, to 65535 and part 32768 the sum is about 49151.75, so 49152. The cast to double
// comes before the subtraction, so that two distant edges cannot overflow int32_t.
int32_t Scale(int32_t from, double part, int32_t to) {
    return RoundClamped(from + part * (static_cast<double>(to) - from) / kFullScale);
}

}  // namespace

// The last sensor's position is 1 + (count - 1) * 16, which is count * 16 - 15: 32 sensors give
// 497 and 20 give 305. Rotation 0 then gives {1, 1, 497, 305}, rotation 1 gives {305, 1, 1, 497}
// and rotation 2 swaps the two corners. Rotations 1 and 3 put the Y count in the X places. A value
// outside 1 to 3 is treated as no rotation.
std::array<int32_t, 4> AutoCalibration(int32_t rotation, int32_t sensorsX, int32_t sensorsY) {
    const int32_t x = sensorsX * 16 - 15;
    const int32_t y = sensorsY * 16 - 15;
    switch (rotation) {
        case 1:
            return {y, 1, 1, x};
        case 2:
            return {x, y, 1, 1};
        case 3:
            return {1, x, y, 1};
        default:
            return {1, 1, x, y};
    }
}

// Writes to out on success alone, so a failed parse leaves the caller's rectangle as it was.
// "100,200" is accepted and gives {100, 200, 0, 0}.
int ParseRegulation(const std::string& text, RegulRect* out) {
    if (text.empty()) {
        return kRegulNoModel;
    }
    if (text.find(',') == std::string::npos) {
        return kRegulInvalid;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // At the last part comma is npos, and substr cuts the oversized count down to the rest of
        // the text.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // A trailing comma counts as a further, empty part, so "1,2,3,4," is refused. This test also
    // keeps the loop below inside the four elements of v.
    if (parts.size() > 4) {
        return kRegulInvalid;
    }
    std::array<int32_t, 4> v{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        v[i] = RoundClamped(LeadingNumber(parts[i]));
    }
    *out = RegulRect{v[0], v[1], v[2], v[3]};
    return kRegulLoaded;
}

// The turn happens in the rectangle's own 0..65535 units, before scaling, so the monitor's
// proportions don't enter into it. RotateOffsetRect takes degrees, hence rotation * 90.
std::array<int32_t, 4> RegulationMapping(int32_t rotation, const RegulRect& regul,
                                         const platform::Rect& monitor) {
    const platform::Rect p = RotateOffsetRect(
        rotation * 90, platform::Rect{regul.left, regul.top, regul.right, regul.bottom});
    return {Scale(monitor.left, p.left, monitor.right), Scale(monitor.top, p.top, monitor.bottom),
            Scale(monitor.left, p.right, monitor.right),
            Scale(monitor.top, p.bottom, monitor.bottom)};
}

// The handlers hold references to the window, its controls and the settings store, so these must
// outlive the attached handlers. Loop indices are captured by value, since the loops are over by
// the time a handler runs.
void TouchOptions::Wire() {
    FMain& m = main_;
    SettingsStore& settings = m.link().settings();
    const MainControls& c = m.controls();
    for (forms::Control& option : c.touchModes) {
        // Choosing a mode marks the change without writing it to the record; Get_TouchModeSel
        // reads the choice from the options later.
        option.on.click = [&m] { m.MarkChanged(); };
    }
    for (int i = 0; i < 4; ++i) {
        forms::Control& option = c.rotations[i];
        // The change is marked here and not in the click handler, so selecting the stored rotation
        // from code does not by itself mark the page. The comparison has to see the old rotation,
        // which the click handler overwrites.
        option.on.gotFocus = [&m, &settings, i] {
            if (i != settings.device().Rotation) {
                m.MarkChanged();
            }
        };
        option.on.click = [this, &settings, &option, i] {
            // The handler can run for an option that is off; returning keeps that option from
            // writing its index over the selected one.
            if (option.value() == 0) {
                return;
            }
            settings.SetRotation(i);
            ShowRotationPicture(i);
        };
    }

    for (int i = 0; i < 3; ++i) {
        forms::Control& option = c.sounds[i];
        option.on.click = [&m, &settings, &option, i] {
            if (option.value() == 0) {
                return;
            }
            settings.SetWorkingOption(&AppOptions::Sound, i);
            m.MarkChanged();
        };
    }
    forms::Control& fre = c.frequency;
    // Caption and working option are both set from the slider's value here, so code that moves the
    // slider needs to update neither.
    fre.on.change = [&m, &settings, &fre, &text = c.frequencyText] {
        text.SetCaption(std::to_string(fre.value()) + "(Hz)");
        settings.SetWorkingOption(&AppOptions::SoundFrequency, fre.value());
        m.MarkChanged();
    };
    forms::Control& duration = c.duration;
    duration.on.change = [&m, &settings, &duration, &text = c.durationText] {
        text.SetCaption(std::to_string(duration.value()) + "(ms)");
        settings.SetWorkingOption(&AppOptions::SoundDuration, duration.value());
        m.MarkChanged();
    };
    c.soundDefault.on.click = [&m, &fre, &duration] {
        // Marked explicitly because the sliders may already stand at the defaults, in which case
        // moving them need not run their change handlers.
        m.MarkChanged();
        fre.SetValue(kSoundDefaultFrequency);
        duration.SetValue(kSoundDefaultDuration);
    };

    forms::Control& rightClick = c.rightClick;
    forms::Control& longTime = c.longPressTime;
    forms::Control& longArea = c.longPressArea;
    forms::Control& longDefault = c.longPressDefault;
    rightClick.on.click = [&m, &settings, &rightClick, &longTime, &longArea, &longDefault] {
        settings.SetWorkingOption(&AppOptions::LongP_RClick, rightClick.value());
        // The long-press sliders and their default button are usable only while the right click
        // box is checked; their values are kept when it is cleared.
        const bool on = rightClick.value() == 1;
        longDefault.SetEnabled(on);
        longTime.SetEnabled(on);
        longArea.SetEnabled(on);
        m.MarkChanged();
    };
    longTime.on.change = [&m, &settings, &longTime] {
        settings.SetWorkingOption(&AppOptions::LongP_Time, longTime.value());
        m.MarkChanged();
    };
    longArea.on.change = [&m, &settings, &longArea] {
        settings.SetWorkingOption(&AppOptions::LongP_Area, longArea.value());
        m.MarkChanged();
    };
    longDefault.on.click = [&m, &longTime, &longArea] {
        m.MarkChanged();
        longTime.SetValue(kLongPressDefaultTime);
        longArea.SetValue(kLongPressDefaultArea);
    };

    forms::Control& scroll = c.scroll;
    scroll.on.click = [&m, &settings, &scroll] {
        settings.SetWorkingOption(&AppOptions::Scroll, scroll.value() & 1);
        m.MarkChanged();
    };

    for (int i = 0; i < 4; ++i) {
        c.offsetArrows[i].on.click = [this, i] { offsetClick(i); };
    }

    forms::Control& calib = c.autoCalibration;
    calib.on.click = [this] { touchCalibClick(); };
    // Tag "1" records that the box has had the focus. The click handler marks a change only with
    // that tag, so a value set by code before then does not count as a user's edit.
    calib.on.gotFocus = [&calib] { calib.SetTag("1"); };
    forms::Control& offset = c.predefinedOffset;
    offset.on.click = [this] { scrDefaultOffsetClick(); };
    offset.on.gotFocus = [&offset] { offset.SetTag("1"); };
}

void TouchOptions::SetRotationCaptions() {
    // The degree sign: character 176 of the single-byte code page, U+00B0.
    const std::string degree = "\xC2\xB0";
    const forms::ControlArray& rotations = main_.controls().rotations;
    rotations[0].SetCaption("  &0" + degree + " Rotation(Standard)");
    rotations[1].SetCaption(" 90" + degree + " Rotation");
    rotations[2].SetCaption("180" + degree + " Rotation");
    rotations[3].SetCaption("270" + degree + " Rotation");
}

void TouchOptions::ShowDefaultSettings() {
    FMain& m = main_;
    const MainControls& c = m.controls();
    const AppOptions& a = m.link().settings().applied();
    // Brings a stored number into 0..2, negative ones included: 4 selects option 1, and -1 selects
    // option 2 where a plain remainder would index with -1.
    c.sounds[((a.Sound % 3) + 3) % 3].SetValue(1);
    SlideTo(c.frequency, a.SoundFrequency);
    SlideTo(c.duration, a.SoundDuration);
    SlideTo(c.longPressTime, a.LongP_Time);
    SlideTo(c.longPressArea, a.LongP_Area);
    c.rightClick.SetValue(a.LongP_RClick & 1);
    c.scroll.SetValue(a.Scroll & 1);

    // "De&tail " is only for AppType 1; without it "Dia&gnostic" moves right by half the
    // distance between the two buttons' right edges.
    forms::Control& detail = c.detail;
    forms::Control& diagnostic = c.diagnostic;
    if (m.link().settings().AppType() == 1) {
        // The visibility test on the other branch makes the move happen once: after the button is
        // hidden, a second call finds it invisible and leaves the neighbour where it is.
        detail.SetVisible(true);
    } else if (detail.visible()) {
        detail.SetVisible(false);
        forms::Bounds b = diagnostic.bounds();
        const int detailRight = detail.bounds().left + detail.bounds().width;
        // With the right edges at 200 and 120 the shift is (200 - 120) / 2 = 40.
        b.left += (detailRight - (b.left + b.width)) / 2;
        diagnostic.SetBounds(b);
    }

    forms::Control& security = c.security[a.LogonSecurity == 1 ? 1 : 0];
    // The tag is set before the value, so a handler run by the value change already finds it.
    security.SetTag("1");
    security.SetValue(1);
}

void TouchOptions::ShowDeviceSettings() {
    FMain& m = main_;
    const MainControls& c = m.controls();
    Link& link = m.link();
    const DeviceRecord& d = link.settings().device();
    // The record holds offsets in normalised units while the labels show pixels; Set_FineOffset
    // converts the other way.
    c.offsetTexts[0].SetCaption("X : " + std::to_string(Norm2PxX(link, d.uOffsetX)));
    c.offsetTexts[1].SetCaption("Y : " + std::to_string(Norm2PxY(link, d.uOffsetY)));
    // A mode outside 1..kTouchModeCount leaves the selection alone instead of indexing outside the
    // array.
    if (d.TouchMode >= 1 && d.TouchMode <= kTouchModeCount) {
        c.touchModes[d.TouchMode - 1].SetValue(1);
    }
    // The mask keeps the index within the four options: a stored 5 selects option 1.
    c.rotations[d.Rotation & 3].SetValue(1);
    forms::Control& ports = c.comList;
    // Port names are compared without regard to case. If no entry matches, the list keeps its
    // present selection.
    const std::string wanted = ToLower("COM" + std::to_string(d.Port));
    for (std::size_t i = 0; i < ports.items().size(); ++i) {
        if (ToLower(ports.items()[i]) == wanted) {
            ports.SetValue(static_cast<int>(i));
        }
    }
    ShowDisplaySettings(m);
}

// Modes count from 1 while the options count from 0. With no option selected the result is mode 1,
// so callers get a usable mode.
int TouchOptions::Get_TouchModeSel() const {
    const forms::ControlArray& modes = main_.controls().touchModes;
    for (int i = 0; i < modes.size(); ++i) {
        if (modes[i].value() != 0) {
            return i + 1;
        }
    }
    return 1;
}

// Takes pixels. The labels must be updated along with the record, because offsetClick reads its
// starting point from them.
void TouchOptions::Set_FineOffset(int32_t x, int32_t y) {
    FMain& m = main_;
    m.controls().offsetTexts[0].SetCaption("X : " + std::to_string(x));
    m.controls().offsetTexts[1].SetCaption("Y : " + std::to_string(y));
    m.link().settings().SetFineOffset(Px2NormX(m.link(), x), Px2NormY(m.link(), y));
}

void TouchOptions::offsetClick(int index) {
    FMain& m = main_;
    try {
        // The labels hold "X : " and "Y : " followed by the offset: the number from the fourth
        // character on.
        const auto offsetOf = [&m](int label) {
            // For "X : -12" the text from index 3 on is " -12"; LeadingNumber skips the blank and
            // gives -12. A caption of three characters or fewer counts as 0.
            const std::string& text = m.controls().offsetTexts[label].caption();
            return RoundClamped(LeadingNumber(text.size() > 3 ? text.substr(3) : std::string()));
        };
        int32_t x = offsetOf(0);
        int32_t y = offsetOf(1);
        // Index 0 lowers X, 1 raises X, 2 lowers Y and the rest raise Y. At the ends of int32_t
        // the value stays put, since stepping further would be signed overflow. Starting from
        // pixels in the labels makes a click exactly one pixel, without a conversion back from
        // normalised units.
        switch (index) {
            case 0:
                x = x > INT32_MIN ? x - 1 : x;
                break;
            case 1:
                x = x < INT32_MAX ? x + 1 : x;
                break;
            case 2:
                y = y > INT32_MIN ? y - 1 : y;
                break;
            default:
                y = y < INT32_MAX ? y + 1 : y;
                break;
        }
        Set_FineOffset(x, y);
        // Saved at once and without MarkChanged: the fine offset does not wait for Apply.
        m.link().settings().SaveDeviceSettings();
        m.StopCalib();
    } catch (const std::exception& error) {
        m.link().DebugLog(std::string("cb_Offset_Click error: ") + error.what(), -1);
    }
}

// The checks run from cheapest to the file read, and regul changes only when the parse succeeds.
// Without an active device the result is 0, the same as kRegulLoaded, so callers take no error
// path and regul keeps its former value.
int TouchOptions::Load_ScreenRegulation() {
    Link& link = main_.link();
    if (!link.settings().HasActiveDevice()) {
        return kRegulNoDevice;
    }
    if (link.frames().TouchTypeOfModel() != 1) {
        return kRegulTypeMismatch;
    }
    const std::string file = link.system().AppFolder() + "\\" + kIniFileName;
    if (!link.system().FileExists(file)) {
        return kRegulNoFile;
    }
    const std::string text =
        link.settings().IniRead(file, kRegulationSection, Trim(link.frames().ModelName()));
    return ParseRegulation(text, &regul);
}

// Width of the pre-defined rectangle while its box is checked: left 1000 and right 64000 give
// 63000. A right edge of 0, as a text with only two parts leaves it, counts as unset and gives the
// full 65535.
int32_t TouchOptions::ScreenResX_Regul() const {
    if (main_.controls().predefinedOffset.value() == 1 && regul.right != 0) {
        return regul.right - regul.left;
    }
    return kFullScale;
}

// The same rule for the height, with a bottom edge of 0 as the unset value.
int32_t TouchOptions::ScreenResY_Regul() const {
    if (main_.controls().predefinedOffset.value() == 1 && regul.bottom != 0) {
        return regul.bottom - regul.top;
    }
    return kFullScale;
}

void TouchOptions::touchCalibClick() {
    FMain& m = main_;
    try {
        const MainControls& c = m.controls();
        const bool checked = c.autoCalibration.value() == 1;
        // Manual calibration is offered only with the automatic rule off and a device active. This
        // is refreshed even when the click came from code, unlike the change mark below.
        c.calibrate.SetEnabled(!checked && m.link().settings().HasActiveDevice());
        if (c.autoCalibration.tag() == "1") {
            m.MarkChanged();
        }
    } catch (const std::exception&) {
        m.link().DebugLog("chk_TouchCalibDefault_Click error", -1);
    }
}

void TouchOptions::scrDefaultOffsetClick() {
    FMain& m = main_;
    forms::Control& box = m.controls().predefinedOffset;
    try {
        if (box.value() == 1) {
            const int result = Load_ScreenRegulation();
            if (result != kRegulLoaded) {
                // In background mode the message is left out, but the box is still cleared below.
                if (!m.BackgroundMode()) {
                    std::string text;
                    switch (result) {
                        case kRegulTypeMismatch:
                            text = "Type Mismatch Error! This is valid only in a Infrared type. ";
                            break;
                        case kRegulNoFile:
                            text = std::string("Error: Not found file(") + kIniFileName + ")";
                            break;
                        case kRegulNoModel:
                            text = "Error: Not found Model(" + m.link().frames().ModelName() +
                                   ") in Ini File";
                            break;
                        default:
                            text = "Error: Cannot read the Default Screen Offset(Invalid Data).";
                            break;
                    }
                    m.link().system().MessageBox(text, "Load Default Screen Offset",
                                                 platform::kMbOk | platform::kMbIconInformation);
                }
                // A box left checked would make ApplyMappingRect use a rectangle that did not
                // load.
                box.SetValue(0);
            }
        } else {
            // Clearing the box puts back the full 0..65535 rectangle, so an earlier model's values
            // do not linger in regul.
            Reset_ScreenRegulation();
        }
        if (box.tag() == "1") {
            m.MarkChanged();
        }
    } catch (const std::exception&) {
        m.link().DebugLog("chk_ScrDefaultOffset_Click error", -1);
    }
}

void TouchOptions::Set_SoundQuick(bool on) {
    FMain& m = main_;
    Link& link = m.link();
    try {
        // Starts from the applied options, not the working ones, so slider edits still waiting for
        // Apply are not stored by the tray's switch.
        int32_t f = link.settings().applied().SoundFrequency;
        int32_t d = link.settings().applied().SoundDuration;
        if (on) {
            // Switching on replaces values below the limits: a stored duration of 4 becomes 50 and
            // a frequency of 32 becomes 336, while 5 and 33 are kept. Switching off passes the
            // stored values on unchanged.
            if (d < 5) {
                d = kSoundDefaultDuration;
            }
            if (f <= 32) {
                f = kSoundDefaultFrequency;
            }
        }
        // Saving comes first; if it fails, the tray's check marks and the page keep showing the
        // former state.
        if (!link.settings().SaveSoundQuick(on, f, d)) {
            return;
        }
        SetTraySoundChecks(m, on);
        // With the driver closed the setting is saved and the tray updated, but the page's
        // controls are not touched.
        if (!link.driver().IsDriverOpen()) {
            return;
        }
        m.StopCalib();
        const MainControls& c = m.controls();
        if (on) {
            c.sounds[1].SetValue(1);
            SlideTo(c.frequency, f);
            SlideTo(c.duration, d);
        } else {
            c.sounds[0].SetValue(1);
        }
    } catch (const std::exception& error) {
        link.DebugLog(std::string("Set_SoundQuick error: ") + error.what(), -1);
    }
}

// Does not look at the automatic calibration box; the caller decides whether the rule applies. The
// record's rotation and sensor counts must be current before the call.
void TouchOptions::ApplyAutoCalibration() const {
    SettingsStore& settings = main_.link().settings();
    const DeviceRecord& record = settings.device();
    const auto c = AutoCalibration(record.Rotation, record.SensorCountX, record.SensorCountY);
    settings.SetCalibration(c[0], c[1], c[2], c[3]);
}

// The mapping is the whole touch monitor unless the box is checked; then regul, which must already
// be loaded, is turned and scaled into the monitor.
void TouchOptions::ApplyMappingRect() const {
    SettingsStore& settings = main_.link().settings();
    const platform::Rect monitor = TouchMonitorRect();
    std::array<int32_t, 4> r{monitor.left, monitor.top, monitor.right, monitor.bottom};
    if (main_.controls().predefinedOffset.value() == 1) {
        r = RegulationMapping(settings.device().Rotation, regul, monitor);
    }
    settings.SetMappingRect(r[0], r[1], r[2], r[3]);
}

// The boxes have no stored state of their own here: each is checked when the record's numbers
// equal what its rule would produce. For 32 by 20 sensors at rotation 0, a stored calibration of
// {1, 1, 497, 305} checks the first box.
void TouchOptions::SensorCountsArrived() {
    FMain& m = main_;
    const DeviceRecord& d = m.link().settings().device();
    forms::Control& calib = m.controls().autoCalibration;
    const auto rule = AutoCalibration(d.Rotation, d.SensorCountX, d.SensorCountY);
    if (rule == std::array<int32_t, 4>{d.CalibX0, d.CalibY0, d.CalibX1, d.CalibY1}) {
        calib.SetValue(1);
    } else if (calib.value() != 0) {
        calib.SetValue(0);
    } else if (calib.on.click) {
        // Setting an already cleared box to 0 would change nothing, so the handler is called
        // directly to bring the calibrate button's enabled state up to date.
        calib.on.click();
    }
    // The load must come first in the condition, as the comparison uses the regul it fills. On no
    // match the box is left as it is.
    if (Load_ScreenRegulation() == kRegulLoaded &&
        RegulationMapping(d.Rotation, regul, TouchMonitorRect()) ==
            std::array<int32_t, 4>{d.OffsetX, d.OffsetY, d.ScrMaxResX, d.ScrMaxResY}) {
        m.controls().predefinedOffset.SetValue(1);
    }
}

platform::Rect TouchOptions::TouchMonitorRect() const {
    return TouchMonitor(main_.link()).normalised;
}

void TouchOptions::ShowRotationPicture(int index) {
    forms::Control& picture = main_.controls().rotationPicture;
    DrawRotationPicture(picture.canvas(), index);
    // Drawing goes to the control's canvas; the refresh afterwards asks the control to show the
    // finished picture.
    picture.Refresh();
}

}  // namespace orv::utility::windows
