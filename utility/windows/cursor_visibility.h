// The "Cursor.." frame of the main window: a preview of the arrow pointer and the two buttons
// "&Show" and "&Hide", which stay disabled (the stored pointer scheme is the user's, and the
// invisible pointer file they would switch to is not shipped).
#pragma once

#include "utility/forms/control_array.h"
#include "utility/forms/form.h"

namespace orv::utility::windows {

// Draws the arrow pointer at (0, 0) of `canvas`.
void DrawArrowPointer(forms::Canvas& canvas);

// Wires the preview `pic_CurrentCursor` to draw the arrow and keeps the buttons `cb_Cursor(0)`
// and `cb_Cursor(1)` disabled.
void PrepareCursorFrame(forms::Control& preview, const forms::ControlArray& buttons);

class FMain;

// The main window's load: its preview, which also tells when the system has no arrow pointer.
void PrepareCursorPreview(FMain& main);
// The Click of cb_Cursor(index): 0 "&Show", 1 "&Hide".
void CursorButtonClick(FMain& main, int index);

}  // namespace orv::utility::windows
