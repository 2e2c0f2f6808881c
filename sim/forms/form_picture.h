// What a headless window shows, drawn into a bitmap: the window's face and each shown control
// in a plain classic look (text in the built-in font), picture areas with what the program drew.
#pragma once

#include "utility/forms/bitmap.h"
#include "utility/forms/form.h"

namespace orv::sim::forms {

// The window's client area.
orv::forms::Bitmap PictureOfForm(orv::forms::Form& form);

}  // namespace orv::sim::forms
