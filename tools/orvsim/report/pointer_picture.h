// The pointer's path as a picture: the desktop's monitors (each outlined, the touch monitor in
// red), the touch reports where the controller put the finger, the mouse records joined into the
// pointer's path (thick while a button is held), presses and releases marked (left in green,
// right in purple; a filled mark for a press, a ring or frame for a release), and a legend with
// the counts. At most kPointerPictureMaxWidth pixels wide.
#pragma once

#include <cstdint>

#include "tools/orvsim/report/pointer_track.h"
#include "utility/forms/bitmap.h"
#include "utility/forms/color.h"
#include "utility/forms/geometry.h"

namespace orv::tools {

inline constexpr int kPointerPictureMaxWidth = 1024;

namespace picture_colors {
inline constexpr forms::Color Background = forms::Rgb(214, 214, 214);
inline constexpr forms::Color Monitor = forms::Rgb(255, 255, 255);
inline constexpr forms::Color MonitorOutline = forms::Rgb(90, 90, 90);
inline constexpr forms::Color TouchMonitor = forms::Rgb(220, 0, 0);
inline constexpr forms::Color TouchReport = forms::Rgb(255, 140, 0);
inline constexpr forms::Color Path = forms::Rgb(0, 80, 220);
inline constexpr forms::Color Left = forms::Rgb(0, 150, 0);
inline constexpr forms::Color Right = forms::Rgb(150, 0, 200);
inline constexpr forms::Color Text = forms::Rgb(0, 0, 0);
}  // namespace picture_colors

// A position on the desktop in pixels (not rounded).
struct DesktopPoint {
    double x = 0;
    double y = 0;
};

// Where absolute mouse units land on the desktop, as the utility aims at a pixel: the
// normalised rectangle the utility's monitor list gives each monitor (relative to the primary
// monitor, whose 0..65535 the others continue, or to the whole virtual desktop when the desktop
// says so) spans its pixels from the first to the last, as the system spans the primary
// monitor's (65535 is its last pixel, not the one beyond it). An edge two monitors share
// belongs to the touch monitor; a point on no monitor is placed at the scale of the primary
// monitor (or of the virtual desktop).
DesktopPoint AbsoluteToDesktop(const PointerDesktop& desktop, int32_t x, int32_t y);

struct PointerPicture {
    forms::Bitmap bitmap;
    double scale = 1;    // picture pixels per desktop pixel
    double originX = 0;  // where the desktop's (0, 0) lies in the picture
    double originY = 0;

    // The picture's pixel for a desktop position (far positions are held to a bounded range).
    forms::Point ToPicture(DesktopPoint at) const;
};

PointerPicture DrawPointerPicture(const PointerScene& scene);

}  // namespace orv::tools
