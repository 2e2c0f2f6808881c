// The Diagnostic page's summary: cb_SensorStatus ("Dia&gnostic") asks the controller for every
// sensor once, and txt_sensor lists the sensors whose reply entry reports an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utility/forms/control.h"
#include "utility/link/link.h"

namespace orv::utility::windows {

// The summary's text for one sensor status reply: "#002 is Error" and a line break for each
// entry whose error value is not 0 (entries counted from 1), or "Sensors are OK!".
std::string SensorSummary(const std::vector<uint8_t>& reply);

// cb_SensorStatus's Click.
void SensorStatusClick(Link& link, orv::forms::Control& button, orv::forms::Control& text);

// ShowSensorDiagnostic: shows the summary of one reply, enables the button again and puts the
// controller back into its touch mode.
void ShowSensorDiagnostic(Link& link, orv::forms::Control& button, orv::forms::Control& text,
                          const std::vector<uint8_t>& reply);

// The summary's subscription to the sensor replies outside the sensor check: a reply goes to the
// summary while cb_SensorStatus waits for it (its tag "1"), and is dropped otherwise.
[[nodiscard]] FrameRouter::Subscription SubscribeSensorSummary(Link& link,
                                                               orv::forms::Control& button,
                                                               orv::forms::Control& text);

class FMain;

// The Click of cb_SensorStatus "Dia&gnostic" on the main window.
void OpenSensorWindow(FMain& main);

}  // namespace orv::utility::windows
