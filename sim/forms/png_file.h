// Pictures saved and read back as PNG files (8-bit RGB), through libpng.
#pragma once

#include <optional>
#include <string>

#include "utility/forms/bitmap.h"

namespace orv::sim::forms {

// False with the reason in `error` when the file cannot be written.
bool WritePng(const orv::forms::Bitmap& bitmap, const std::string& path, std::string* error);
std::optional<orv::forms::Bitmap> ReadPng(const std::string& path, std::string* error);

}  // namespace orv::sim::forms
