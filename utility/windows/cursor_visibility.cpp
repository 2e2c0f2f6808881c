// The pointer preview of the "Cursor.." frame.
#include "utility/windows/cursor_visibility.h"

#include <array>
#include <memory>

#include "utility/windows/f_main.h"

namespace orv::utility::windows {

using forms::Point;

void DrawArrowPointer(forms::Canvas& canvas) {
    // The standard arrow: a black outline around a white body, its tip at (0, 0).
    const std::array outline{Point{0, 0},   Point{0, 17}, Point{4, 13}, Point{7, 20},
                             Point{10, 19}, Point{7, 12}, Point{12, 12}};
    const std::array body{Point{1, 2},  Point{1, 14}, Point{4, 11}, Point{7, 18},
                          Point{8, 18}, Point{5, 11}, Point{10, 11}};
    canvas.FillPolygon(outline, forms::colors::Black);
    canvas.FillPolygon(body, forms::colors::White);
}

void PrepareCursorFrame(forms::Control& preview, const forms::ControlArray& buttons) {
    preview.SetColors(std::nullopt, forms::colors::ButtonFace);
    preview.on.paint = [](forms::Canvas& canvas) { DrawArrowPointer(canvas); };
    for (forms::Control& button : buttons) {
        button.SetEnabled(false);
    }
}

void PrepareCursorPreview(FMain& main) {
    forms::Control& preview = main.controls().cursorPreview;
    PrepareCursorFrame(preview, main.controls().cursorButtons);
    auto told = std::make_shared<bool>(false);
    preview.on.paint = [&main, told](forms::Canvas& canvas) {
        if (main.link().system().LoadArrowCursor() == 0) {
            // Said once: a message box inside a paint would otherwise come back with every
            // repaint the box itself causes.
            if (!*told) {
                *told = true;
                main.link().system().MessageBox("hCursor = 0", kMainCaption, platform::kMbOk);
            }
            return;
        }
        DrawArrowPointer(canvas);
    };
}

// The buttons stay disabled: the pointer scheme they would overwrite is the user's own, and the
// invisible pointer file the hide scheme names is not shipped, so a click changes nothing.
void CursorButtonClick(FMain& /*main*/, int /*index*/) {}

}  // namespace orv::utility::windows
