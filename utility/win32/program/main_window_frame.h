// The main window as the program shows it on Windows: the tabbed window "Orvanta Serial
// Configuration" with its seven pages, its status line and buttons, the display page and the
// double-click button, and the link's status on its status line. The window's load and close
// rules beyond these belong to f_main.
#pragma once

#include <memory>
#include <string>

#include "utility/app/display_page.h"
#include "utility/link/utility.h"
#include "utility/windows/application.h"
#include "utility/windows/form.h"

namespace orv::win32 {

class MainWindowFrame final : public orv::utility::LinkFormObserver {
public:
    MainWindowFrame(orv::forms::Application& app, orv::utility::Utility& utility);
    ~MainWindowFrame() override;
    MainWindowFrame(const MainWindowFrame&) = delete;
    MainWindowFrame& operator=(const MainWindowFrame&) = delete;

    orv::forms::Form& form() { return form_; }
    // The parts of the load that the window's own controls take: the map and the display list,
    // then (once the settings are loaded) the stored display.
    void LoadDisplays();
    void ShowLoadedSettings();

    void StatusChanged(const std::string& text) override;
    void ActiveDeviceChanged(const std::string& label) override;

private:
    void build();

    orv::utility::Utility& utility_;
    orv::forms::Form form_;
    std::unique_ptr<orv::utility::app::DisplayPage> displayPage_;
};

}  // namespace orv::win32
