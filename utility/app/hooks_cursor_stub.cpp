// Stands for the cursor preview until it is written.
#include "utility/app/window_hooks.h"

namespace orv::utility::app {

void PrepareCursorPreview(FMain& /*main*/) {}
void CursorButtonClick(FMain& /*main*/, int /*index*/) {}

}  // namespace orv::utility::app
