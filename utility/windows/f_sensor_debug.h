// The data view f_SensorDebug ("TCheck Data View"): a hexadecimal dump of every sensor status
// reply that reaches the sensor window, opened over it with a hidden key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utility/forms/application.h"
#include "utility/forms/form.h"

namespace orv::utility::windows {

class SensorDebugWindow {
public:
    explicit SensorDebugWindow(orv::forms::Application& app);
    SensorDebugWindow(const SensorDebugWindow&) = delete;
    SensorDebugWindow& operator=(const SensorDebugWindow&) = delete;

    // Shows the view modally, at the sensor window's left edge just below its bottom edge.
    void Show(orv::forms::Form& sensorWindow);
    // DispBuff: appends the dump of one reply (after emptying a view of more than 100 lines).
    void DispBuff(const std::vector<uint8_t>& buffer);
    bool open() const { return form_.loaded(); }
    orv::forms::Form& form() { return form_; }

private:
    orv::forms::Form form_;
    orv::forms::Control& dump_;
};

// One reply's block: the "Recved ---" line, then the bytes as upper-case hexadecimal pairs, each
// followed by a blank, 32 to a line.
std::string SensorDumpBlock(const std::vector<uint8_t>& buffer);

}  // namespace orv::utility::windows
