// The pictures of the rotation page: the touch frame TOUCH_0..TOUCH_3 (turned by 0, 90, 180 and
// 270 degrees, an arrow at the frame's top edge and its controller's cable) centred over a fixed
// background.
#pragma once

#include "utility/forms/canvas.h"

namespace orv::utility::windows {

void DrawRotationPicture(forms::Canvas& canvas, int rotation);

}  // namespace orv::utility::windows
