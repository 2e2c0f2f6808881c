// The option controls of the main window that decide how touches become mouse input: the touch
// event mode, the rotation with its pictures, the sound, the long-press right click, scrolling,
// the fine offset, the automatic calibration by the frame's sensor counts and the model's
// pre-defined screen rectangle from Orvanta.ini. They edit the active DeviceRecord or the working
// AppOptions through the settings store; Apply stores them. The fine offset and the tray's sound
// switch store at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "orv/controller_protocol.h"
#include "utility/link/settings_records.h"
#include "utility/platform/platform.h"

namespace orv::utility::windows {

class FMain;

// Where the option of each touch mode (by TouchMode - 1, captioned as kTouchModeMeanings has it)
// lies in the frame "Touch Event Mode": its line inside the frame's visible area; -1 below it,
// never seen.
inline constexpr std::array<int, kTouchModeCount> kTouchModeLines{-1, -1, 0, 1, -1, 2};

// The model's pre-defined screen rectangle in 0..65535 units of the touch monitor.
struct RegulRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 65535;
    int32_t bottom = 65535;
    bool operator==(const RegulRect&) const = default;
};

// Results of Load_ScreenRegulation.
enum RegulationResult : int {
    kRegulLoaded = 0,
    kRegulNoDevice = 0,  // no active device: nothing loaded, nothing to report
    kRegulTypeMismatch = 1,
    kRegulNoFile = 2,
    kRegulNoModel = 3,
    kRegulInvalid = 4,
};

inline constexpr char kIniFileName[] = "Orvanta.ini";
inline constexpr char kRegulationSection[] = "Screen Regulation";

// (CalibX0, CalibY0, CalibX1, CalibY1) for the frame's sensor counts at a rotation: the
// controller reports 16 units per sensor, the first sensor at 1.
std::array<int32_t, 4> AutoCalibration(int32_t rotation, int32_t sensorsX, int32_t sensorsY);

// Parses the INI text of a model's rectangle: result 3 (empty), 4 (no comma, or a fifth part)
// or 0 with `out` set (missing parts 0; each part's leading number, rounded half to even).
int ParseRegulation(const std::string& text, RegulRect* out);

// The mapping rectangle (OffsetX, OffsetY, ScrMaxResX, ScrMaxResY) of a pre-defined rectangle
// turned by the rotation, inside the touch monitor's normalised rectangle.
std::array<int32_t, 4> RegulationMapping(int32_t rotation, const RegulRect& regul,
                                         const platform::Rect& monitor);

class TouchOptions {
public:
    explicit TouchOptions(FMain& main) : main_(main) {}

    // Attaches the options' behaviour to their controls.
    void Wire();
    // Loading: the rotation options' captions.
    void SetRotationCaptions();
    // Loading: the controls show the records (their change behaviour runs).
    void ShowDefaultSettings();
    void ShowDeviceSettings();

    int Get_TouchModeSel() const;
    void Set_FineOffset(int32_t x, int32_t y);
    int Load_ScreenRegulation();
    void Reset_ScreenRegulation() { regul = RegulRect{}; }
    int32_t ScreenResX_Regul() const;
    int32_t ScreenResY_Regul() const;
    void Set_SoundQuick(bool on);

    // Apply's steps 3 and 4 on the active record.
    void ApplyAutoCalibration() const;
    void ApplyMappingRect() const;
    // The frame's sensor counts arrived: the two boxes' initial state.
    void SensorCountsArrived();

    // The touch monitor's normalised rectangle.
    platform::Rect TouchMonitorRect() const;

    // Shows the picture of a rotation over the fixed background.
    void ShowRotationPicture(int index);

    RegulRect regul;

private:
    void touchCalibClick();
    void scrDefaultOffsetClick();
    void offsetClick(int index);

    FMain& main_;
};

}  // namespace orv::utility::windows
