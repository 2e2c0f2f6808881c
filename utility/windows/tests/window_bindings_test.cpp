// Every window of the utility binds the controls its code keeps when it is built: building each
// one here is what shows that no name its code keeps is missing from its description, and a
// description that lacks one fails at the building, naming the control.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "utility/windows/f_calib_t.h"
#include "utility/windows/f_dblclick.h"
#include "utility/windows/f_monitor.h"
#include "utility/windows/f_right_btn.h"
#include "utility/windows/f_security_advance.h"
#include "utility/windows/f_sensor.h"
#include "utility/windows/f_sensor_debug.h"
#include "utility/windows/tests/f_main_fixture.h"
#include "utility/windows/tool_windows.h"
#include "utility/windows/touch_security.h"
#include "utility/windows/tray_menu.h"

namespace orv::utility::windows::testing {
namespace {

class WindowBindings : public HeadlessMain {
protected:
    // What building threw, or "" when it did not.
    static std::string failure(const std::function<void()>& build) {
        try {
            build();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }
};

TEST_F(WindowBindings, EveryWindowBindsItsControlsWhenBuilt) {
    link.Load_MonitorList(Normalisation::Primary);
    TouchSecurity security(link);
    const struct {
        const char* window;
        std::function<void()> build;
    } windows[] = {
        {"f_main", [this] { FMain(app, link); }},
        {"the main window's tools", [this] { main.tools(); }},
        {"f_DblClick", [this] { DblClickWindow(app, link, {}); }},
        {"f_securityAdvance", [this, &security] { FSecurityAdvance(app, security); }},
        {"f_RightBtn", [this] { FRightBtn(app, link.monitors()); }},
        {"f_Monitor", [this] { MonitorWindow::Open(app, link.monitors(), 0); }},
        {"f_Sensor", [this] { SensorWindow(app, link); }},
        {"f_SensorDebug", [this] { SensorDebugWindow{app}; }},
        {"f_CalibT", [this] { CalibrationWindow(app, link); }},
    };
    for (const auto& w : windows) {
        EXPECT_EQ(failure(w.build), "") << w.window;
    }
}

TEST_F(WindowBindings, ADescriptionThatLacksABoundControlFailsWhenTheWindowIsBuilt) {
    forms::Form bare(app, "f_main", "", forms::Bounds{0, 0, 517, 424});
    NumberWindows numbers;
    EXPECT_EQ(failure([&] { MainControls{bare}; }), "f_main has no control Tab_Menu");
    EXPECT_EQ(failure([&] { DisplayPage(bare, link, {}, numbers); }),
              "f_main has no control pic_virtual");
    // The main window's own description without the display page's.
    BuildMainForm(bare);
    EXPECT_EQ(failure([&] { MainControls{bare}; }), "");
    EXPECT_EQ(failure([&] { DisplayPage(bare, link, {}, numbers); }),
              "f_main has no control pic_virtual");
    DisplayPage::Describe(bare, bare.control("fra_Display"));
    EXPECT_EQ(failure([&] { DisplayPage(bare, link, {}, numbers); }), "");
}

}  // namespace
}  // namespace orv::utility::windows::testing
