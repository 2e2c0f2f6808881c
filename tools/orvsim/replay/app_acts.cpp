/*
 * Translates an act on a window into the matching call on the simulated user's hands, and
 * separately into the words used to report it. Both functions switch on the act's kind, so a new
 * kind needs a case in each.
 */
#include "tools/orvsim/replay/app_acts.h"

#include <optional>

namespace orv::tools {

namespace {

using Kind = DesktopCommand::Kind;

// An act without coordinates gives an empty optional, which leaves the choice of place to the
// hands.
std::optional<orv::forms::Point> PointOf(const DesktopCommand& act) {
    if (!act.at) {
        return std::nullopt;
    }
    return orv::forms::Point{act.at->first, act.at->second};
}

}  // namespace

std::string RunAppAct(const DesktopCommand& act, sim::forms::HeadlessUser& hands,
                      std::vector<std::string>* dump) {
    switch (act.kind) {
        case Kind::AppClick:
            return hands.Click(act.text);
        case Kind::AppSet:
            return hands.Set(act.text, act.value);
        case Kind::AppFocus:
            return hands.Focus(act.text);
        case Kind::AppKey:
            return hands.Key(act.text, act.value);
        case Kind::AppDblClick:
            return hands.DblClick(act.text, PointOf(act));
        case Kind::AppMouse:
            return hands.Mouse(act.text, act.down, PointOf(act));
        case Kind::AppPicture:
            return hands.Picture(act.text, act.value);
        case Kind::AppDump: {
            // `dump` must not be null for this kind, since its old contents are replaced without a
            // test. The reason is filled in through the pointer and stays empty if Dump writes
            // none.
            std::string why;
            *dump = hands.Dump(act.text, &why);
            return why;
        }
        default:
            return "not an act on a window";
    }
}

// The coordinates of a double click or mouse act are left out, so two acts on one control at
// different points read the same.
std::string AppActText(const DesktopCommand& act) {
    switch (act.kind) {
        case Kind::AppClick:
            return "app click " + act.text;
        case Kind::AppSet:
            return "app set " + act.text + " " + act.value;
        case Kind::AppFocus:
            return "app focus " + act.text;
        case Kind::AppKey:
            return "app key " + act.text + " " + act.value;
        case Kind::AppDblClick:
            return "app dblclick " + act.text;
        case Kind::AppMouse:
            return "app mouse " + act.text + (act.down ? " down" : " up");
        case Kind::AppDump:
            return "app dump " + act.text;
        case Kind::AppPicture:
            return "app picture " + act.text + " " + act.value;
        default:
            return "app";
    }
}

}  // namespace orv::tools
