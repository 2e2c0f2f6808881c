/*
 * Runs a user's acts against the utility's windows by wrapping each one in a task for the window
 * thread. The named acts all go through Do, which drives the kernel until there is an answer,
 * while Post only queues and leaves running the kernel to others. Both use the one HeadlessUser in
 * hands_, and the queued tasks hold a plain pointer to this object, so it has to outlive them.
 */
#include "sim/desktop/desktop_user.h"

#include <memory>

namespace orv::sim {

namespace {

constexpr char kNoWindow[] = "the utility has no window to take it";
// How long an act may keep the window thread from its queue (a wait inside the act) before Do
// gives up waiting for it.
constexpr Time kActLimit = 60 * kSecond;

}  // namespace

std::string DesktopUser::Do(const Act& act) {
    struct Outcome {
        bool started = false;
        bool done = false;
        std::string answer;
    };
    // Shared with the task because Do can return while the act is still inside a modal loop; the
    // act then writes its answer here after this call's frame is gone.
    auto outcome = std::make_shared<Outcome>();
    SimPlatform& platform = app_.platform();
    const bool queued = platform.PostTask([this, act, outcome] {
        outcome->started = true;
        outcome->answer = act(hands_);
        outcome->done = true;
    });
    if (!queued) {
        return kNoWindow;
    }
    Kernel& kernel = platform.kernel();
    const Time limit = kernel.Now() + kActLimit;
    // Runs what is due at the present instant without moving the clock, so an act that needs no
    // wait finishes at the time it was made.
    kernel.RunUntil(kernel.Now());
    // The act may wait inside (a sleep, a sent request): the clock runs on until it is done or
    // the window thread waits for input again (in a modal loop the act opened).
    while (!outcome->done && !platform.ended() && kernel.Now() < limit &&
           !(outcome->started && platform.waitingForInput())) {
        // Steps of 1 ms keep the overshoot small once the act ends. The started test matters: a
        // window thread idle before it takes the act also waits for input, and would otherwise end
        // the loop too soon.
        kernel.RunFor(kMillisecond);
    }
    return outcome->done ? outcome->answer : std::string();
}

void DesktopUser::Post(Act act, std::function<void(const std::string&)> answered) {
    // The act is moved but answered is copied, since the branch below still needs it when nothing
    // was queued.
    const bool queued =
        app_.platform().PostTask([this, act = std::move(act), answered] { answered(act(hands_)); });
    if (!queued) {
        answered(kNoWindow);
    }
}

std::string DesktopUser::Click(std::string_view text) {
    // The text is copied into the act because a view could dangle if the act outlasts this call.
    return Do([target = std::string(text)](sim::forms::HeadlessUser& hands) {
        return hands.Click(target);
    });
}

std::string DesktopUser::Set(std::string_view text, std::string_view to) {
    return Do([target = std::string(text), value = std::string(to)](
                  sim::forms::HeadlessUser& hands) { return hands.Set(target, value); });
}

std::string DesktopUser::Focus(std::string_view text) {
    return Do([target = std::string(text)](sim::forms::HeadlessUser& hands) {
        return hands.Focus(target);
    });
}

std::string DesktopUser::Key(std::string_view formName, std::string_view keyName) {
    return Do([form = std::string(formName), key = std::string(keyName)](
                  sim::forms::HeadlessUser& hands) { return hands.Key(form, key); });
}

std::string DesktopUser::DblClick(std::string_view text, std::optional<orv::forms::Point> at) {
    return Do([target = std::string(text), at](sim::forms::HeadlessUser& hands) {
        return hands.DblClick(target, at);
    });
}

std::string DesktopUser::Mouse(std::string_view text, bool down,
                               std::optional<orv::forms::Point> at) {
    return Do([target = std::string(text), down, at](sim::forms::HeadlessUser& hands) {
        return hands.Mouse(target, down, at);
    });
}

std::string DesktopUser::CloseBox(std::string_view formName) {
    return Do([form = std::string(formName)](sim::forms::HeadlessUser& hands) {
        return hands.CloseBox(form);
    });
}

std::string DesktopUser::Picture(std::string_view text, const std::string& path) {
    return Do([target = std::string(text), path](sim::forms::HeadlessUser& hands) {
        return hands.Picture(target, path);
    });
}

std::vector<std::string> DesktopUser::Dump(std::string_view form, std::string* error) {
    // Shared for the same reason as Do's outcome; the list stays empty if the act never ran.
    auto lines = std::make_shared<std::vector<std::string>>();
    const std::string answer =
        Do([name = std::string(form), lines](sim::forms::HeadlessUser& hands) {
            std::string why;
            *lines = hands.Dump(name, &why);
            return why;
        });
    if (error != nullptr) {
        *error = answer;
    }
    return *lines;
}

}  // namespace orv::sim
