// The user's hands on the headless windows, for tests and replays: a target names a window and a
// control as the program's code does ("f_main.cb_Ok(1)"; a page of a tab control as
// "f_main.Tab_Menu(3)"). Each act answers an empty text when done, else what prevented it (no such
// window or control, hidden, disabled, a window that takes no input, a bad value).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utility/forms/application.h"

namespace orv::sim::forms {

class HeadlessUser {
public:
    explicit HeadlessUser(orv::forms::Application& app) : app_(app) {}

    std::string Click(std::string_view target);
    // Slider or scroll bar position, check box 0 or 1, option 1, list entry "#<index>" or its
    // text, tab page number, text box text.
    std::string Set(std::string_view target, std::string_view value);
    std::string Focus(std::string_view target);
    std::string Key(std::string_view form, std::string_view key);
    std::string DblClick(std::string_view target, std::optional<orv::forms::Point> at = {});
    std::string Mouse(std::string_view target, bool down, std::optional<orv::forms::Point> at = {});
    std::string CloseBox(std::string_view form);
    // Saves what a window (or one picture area of it) shows as a PNG file.
    std::string Picture(std::string_view target, const std::string& path);

    // One line per control: `app control <form>.<control> caption="..." enabled=<0|1>
    // visible=<0|1>` and the control's value=, checked=, text=, tag= where it has them (list
    // views: one item= per row, sub-items separated by |). A target "<form>.<control>" dumps
    // that control and what lies inside it; a tab control's page ("f_main.Tab_Menu(5)") what
    // lies on that page.
    std::vector<std::string> Dump(std::string_view target, std::string* error = nullptr) const;

private:
    struct Target {
        orv::forms::Form* form = nullptr;
        orv::forms::Control* control = nullptr;  // none: the window itself
        int page = -1;                           // a page of a tab control
    };
    std::optional<Target> resolve(std::string_view target, std::string* error) const;
    std::string refusal(const Target& target) const;

    orv::forms::Application& app_;
};

// A caption or text in double quotes, with \" \\ and \n \r \t escaped.
std::string Quoted(std::string_view text);

}  // namespace orv::sim::forms
