// The main window's security frame and load step, handed to touch security.
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

void LoadSecuFile(FMain& main) {
    main.tools().security.LoadSecuFile();
}

bool Update_SecuFileStatus(FMain& main) {
    return main.tools().security.Update_SecuFileStatus();
}

void SecurityOptionClick(FMain& main, int index) {
    main.tools().security.OptSecuClick(main.controls().security[index],
                                       main.controls().securityAdvanced);
}

void OpenSecurityAdvance(FMain& main) {
    main.tools().securityAdvance.ShowModal(&main.form());
}

}  // namespace orv::utility::windows
