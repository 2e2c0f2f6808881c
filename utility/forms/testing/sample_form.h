// A sample window with a control of every kind, drawn pictures and a menu: what the Windows tests
// and the screenshot command show through the Win32 backend.
#pragma once

#include "utility/forms/form.h"

namespace orv::forms::testing {

inline constexpr const char* kSampleCaption = "Orvanta Forms Sample";

// Describes the window on an empty form named "f_sample".
void BuildSampleForm(orv::forms::Form& form);

}  // namespace orv::forms::testing
