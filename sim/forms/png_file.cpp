#include "sim/forms/png_file.h"

#include <png.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace orv::sim::forms {

using orv::forms::Bitmap;
using orv::forms::Color;

// A picture's pixels are stored as libpng's 8-bit RGB rows already: three bytes each, no padding.
static_assert(sizeof(Color) == 3 && offsetof(Color, r) == 0 && offsetof(Color, g) == 1 &&
              offsetof(Color, b) == 2);

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error) {
    if (bitmap.empty()) {
        if (error != nullptr) {
            *error = "an empty picture has no PNG form";
        }
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGB;
    // Pictures are written on every replay and test run and looked at, not shipped: no row
    // filters and a low zlib level. libpng's default tries every filter on every row, which
    // took most of a replay's time; the files come out two to three times as large (tens of KB).
    image.flags = PNG_IMAGE_FLAG_FAST;
    if (png_image_write_to_file(&image, path.c_str(), 0, bitmap.pixels().data(), 0, nullptr) == 0) {
        if (error != nullptr) {
            *error = path + ": " + image.message;
        }
        png_image_free(&image);
        return false;
    }
    return true;
}

std::optional<Bitmap> ReadPng(const std::string& path, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        if (error != nullptr) {
            *error = path + ": " + image.message;
        }
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rows(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr) == 0) {
        if (error != nullptr) {
            *error = path + ": " + image.message;
        }
        png_image_free(&image);
        return std::nullopt;
    }
    const auto width = static_cast<int>(image.width);
    const auto height = static_cast<int>(image.height);
    Bitmap bitmap(width, height);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, i += 3) {
            bitmap.SetPixel(x, y, Color{rows[i], rows[i + 1], rows[i + 2]});
        }
    }
    return bitmap;
}

}  // namespace orv::sim::forms
