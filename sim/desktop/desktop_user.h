// The user's hands on the utility's windows on the simulated desktop. What a user does arrives on
// the window thread as input does on Windows: each act is queued to the utility's window thread
// behind what is pending there and runs between the link's messages and timers, never beside
// them. The acts and their answers are HeadlessUser's (an empty text when done, else why not).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/desktop/utility_app.h"
#include "sim/forms/headless_user.h"

namespace orv::sim {

class DesktopUser {
public:
    using Act = std::function<std::string(sim::forms::HeadlessUser&)>;

    explicit DesktopUser(UtilityApp& app) : app_(app), hands_(app.forms()) {}

    // Host context: the act runs on the window thread, and the world runs (its clock standing)
    // until the act is done, or waits in a modal loop the act opened (then it answers "": the act
    // was taken). Answers why not when the program has no window to take it.
    std::string Do(const Act& act);
    // Any context: the act is queued to the window thread now; `answered` gets its answer there
    // (or at once, when there is no window to take it).
    void Post(Act act, std::function<void(const std::string&)> answered);

    std::string Click(std::string_view target);
    std::string Set(std::string_view target, std::string_view value);
    std::string Focus(std::string_view target);
    std::string Key(std::string_view form, std::string_view key);
    std::string DblClick(std::string_view target, std::optional<orv::forms::Point> at = {});
    std::string Mouse(std::string_view target, bool down, std::optional<orv::forms::Point> at = {});
    std::string CloseBox(std::string_view form);
    std::string Picture(std::string_view target, const std::string& path);
    std::vector<std::string> Dump(std::string_view form, std::string* error = nullptr);

private:
    UtilityApp& app_;
    sim::forms::HeadlessUser hands_;
};

}  // namespace orv::sim
