// The "Cursor.." frame of the main window: a preview of the arrow pointer and the two buttons
// "&Show" and "&Hide", which stay disabled (the stored pointer scheme is the user's, and the
// invisible pointer file they would switch to is not shipped).
#pragma once

#include "utility/forms/form.h"

namespace orv::utility::windows {

// Draws the arrow pointer at (0, 0) of `canvas`.
void DrawArrowPointer(forms::Canvas& canvas);

// Wires the preview `pic_CurrentCursor` of `form` and keeps `cb_Cursor(0)` and `cb_Cursor(1)`
// disabled; the controls that the window lacks are left alone.
void PrepareCursorFrame(forms::Form& form);

}  // namespace orv::utility::windows
