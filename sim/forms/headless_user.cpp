/*
 * Turns textual targets into user input on the forms. An act first resolves its target to a
 * window, a control and perhaps a tab page; input acts then ask refusal whether a user could reach
 * it, and only after that activate the window and pass the input on. Menu entries are the
 * exception, judged by whether their menu is open. Picture and Dump only read, so they skip
 * refusal and leave the active window alone.
 */
#include "sim/forms/headless_user.h"

#include <charconv>
#include <cstdio>

#include "sim/forms/form_picture.h"
#include "sim/forms/headless_backend.h"
#include "sim/forms/png_file.h"

namespace orv::sim::forms {

using orv::forms::Control;
using orv::forms::ControlKind;
using orv::forms::Form;
using orv::forms::Point;

namespace {

// Accepts text only when the whole of it is one decimal int. "3" and "-3" pass; "", "+3", "3 ",
// "3a" and a number too large for an int give nothing, so callers need only check the range.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string NameOf(const Form& form, const Control* control) {
    return control == nullptr ? form.name() : form.name() + "." + control->fullName();
}

}  // namespace

// Works byte by byte, so UTF-8 text passes through unchanged. Escaping line breaks keeps a caption
// of several lines on one line of a dump, and escaping quotes and backslashes keeps the end of the
// text recognisable: a"b becomes "a\"b".
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
                break;
        }
    }
    return out + "\"";
}

// Splits at the first dot, then takes a bracketed index off the end: "f_main.cb_Ok(1)" becomes
// window "f_main", control "cb_Ok" and index 1. On failure it writes the reason through `error`
// unchecked, so callers must pass a real string.
std::optional<HeadlessUser::Target> HeadlessUser::resolve(std::string_view target,
                                                          std::string* error) const {
    // Without a dot this is npos, and the substr below then takes the whole text as the window
    // name.
    const auto dot = target.find('.');
    const auto formName = target.substr(0, dot);
    Form* form = app_.find(formName);
    if (form == nullptr) {
        *error = "no window " + std::string(formName);
        return std::nullopt;
    }
    if (dot == std::string_view::npos) {
        return Target{form, nullptr, -1};
    }
    auto rest = target.substr(dot + 1);
    int index = -1;
    if (!rest.empty() && rest.back() == ')') {
        const auto open = rest.find('(');
        // The length leaves out the name and both brackets. "Tab_Menu(3)" has 11 characters with
        // the bracket at 8, so 11 - 8 - 2 = 1 character is read from position 9. Empty brackets
        // give an empty text, which Number rejects.
        const auto inside = open == std::string_view::npos
                                ? std::nullopt
                                : Number(rest.substr(open + 1, rest.size() - open - 2));
        if (!inside || *inside < 0) {
            *error = "bad control index in " + std::string(target);
            return std::nullopt;
        }
        index = *inside;
        rest = rest.substr(0, open);
    }
    // A control that really carries this index wins. Only when there is none is the index tried as
    // a page of an unindexed tab control, so both can share one spelling.
    if (Control* control = form->find(rest, index)) {
        return Target{form, control, -1};
    }
    // A page of a tab control: "Tab_Menu(3)".
    Control* tabs = index >= 0 ? form->find(rest, -1) : nullptr;
    if (tabs != nullptr && tabs->kind() == ControlKind::TabControl) {
        // Pages count from 0, so a tab control with 4 items accepts 0 to 3.
        if (index >= static_cast<int>(tabs->items().size())) {
            *error = NameOf(*form, tabs) + " has no page " + std::to_string(index);
            return std::nullopt;
        }
        return Target{form, tabs, index};
    }
    *error = form->name() + " has no control " + std::string(target.substr(dot + 1));
    return std::nullopt;
}

// Gives the first reason a user could not reach the target, or an empty text to go on. The window
// is checked before the control, so a disabled button in a hidden window is reported as the window
// not being shown. A tab page in the target is not looked at.
std::string HeadlessUser::refusal(const Target& target) const {
    const std::string name = NameOf(*target.form, target.control);
    if (!target.form->visible()) {
        return target.form->name() + " is not shown";
    }
    if (!target.form->takesInput()) {
        return target.form->name() + " takes no input";
    }
    if (target.control == nullptr) {
        return {};
    }
    if (!target.control->shown()) {
        return name + " is hidden";
    }
    if (!target.control->usable()) {
        return name + " is disabled";
    }
    return {};
}

std::string HeadlessUser::Click(std::string_view text) {
    std::string error;
    const auto target = resolve(text, &error);
    if (!target) {
        return error;
    }
    if (target->control != nullptr && target->control->kind() == ControlKind::Menu) {
        // A menu entry is chosen from its menu, which must be open (or be in a shown window's
        // menu bar).
        Control* top = target->control;
        // The peer records the menu that was popped up, so an entry in a submenu has to be traced
        // to its outermost menu before the two can be compared.
        while (top->container() != nullptr) {
            top = top->container();
        }
        HeadlessPeer* peer = HeadlessPeerOf(*target->form);
        const bool open = peer != nullptr && peer->openMenu() == top;
        // Either condition is enough: a popup that is open may have an invisible top entry, while
        // a visible top entry counts as part of the menu bar if the window takes input.
        if (!open && !(top->visible() && target->form->takesInput())) {
            return NameOf(*target->form, top) + " is not open";
        }
        if (!target->control->enabled()) {
            return NameOf(*target->form, target->control) + " is disabled";
        }
        // Closed before the handler runs, so that a menu the handler itself pops up stays recorded
        // as open.
        if (peer != nullptr) {
            peer->CloseMenu();
        }
        if (target->control->on.click) {
            target->control->on.click();
        }
        return {};
    }
    if (auto refused = refusal(*target); !refused.empty()) {
        return refused;
    }
    if (target->control == nullptr) {
        target->form->UserClick(Point{});
        return {};
    }
    app_.Activate(*target->form);
    // A page target is a click on its tab: "f_main.Tab_Menu(3)" sets the tab control's value to 3.
    if (target->page >= 0) {
        target->control->SetValue(target->page);
        return {};
    }
    target->control->UserClick();
    return {};
}

// Reads the value according to the control's kind. The checks on the value come before SetFocus,
// so a bad value moves no focus and changes no control, though the window has been activated by
// then.
std::string HeadlessUser::Set(std::string_view text, std::string_view value) {
    std::string error;
    const auto target = resolve(text, &error);
    if (!target) {
        return error;
    }
    if (target->control == nullptr) {
        return "a window has no value";
    }
    if (auto refused = refusal(*target); !refused.empty()) {
        return refused;
    }
    Control& control = *target->control;
    const std::string name = NameOf(*target->form, &control);
    app_.Activate(*target->form);
    switch (control.kind()) {
        case ControlKind::Slider:
        case ControlKind::ScrollBar:
        case ControlKind::TabControl:
        case ControlKind::CheckBox: {
            // Check boxes and tab controls have their range checked below. A slider or scroll bar
            // position goes to SetValue as given.
            const auto n = Number(value);
            if (!n) {
                return name + ": not a number: " + std::string(value);
            }
            if (control.kind() == ControlKind::CheckBox && *n != 0 && *n != 1) {
                return name + ": a check box takes 0 or 1";
            }
            if (control.kind() == ControlKind::TabControl &&
                (*n < 0 || *n >= static_cast<int>(control.items().size()))) {
                return name + " has no page " + std::string(value);
            }
            control.SetFocus();
            control.SetValue(*n);
            return {};
        }
        case ControlKind::OptionButton:
            // A user can select an option but not clear it directly, so "0" is refused like any
            // other text.
            if (value != "1") {
                return name + ": an option is selected with 1";
            }
            control.SetFocus();
            control.SetValue(1);
            return {};
        case ControlKind::DropDownList:
        case ControlKind::ListView: {
            const bool list = control.kind() == ControlKind::ListView;
            const int count =
                static_cast<int>(list ? control.rows().size() : control.items().size());
            int entry = -1;
            // "#2" means the third entry, as entries count from 0. A value starting with # is
            // never compared with the texts, so an entry whose own text starts that way must be
            // chosen by its index.
            if (!value.empty() && value[0] == '#') {
                const auto n = Number(value.substr(1));
                if (!n || *n < 0 || *n >= count) {
                    return name + " has no entry " + std::string(value);
                }
                entry = *n;
            } else {
                // The first match ends the search, so of two entries with the same text only the
                // upper one can be chosen by text; the other needs "#<index>". List view rows are
                // compared by their first cell, and a row without cells counts as empty text.
                for (int i = 0; i < count && entry < 0; ++i) {
                    const auto& shown =
                        list ? (control.rows()[static_cast<std::size_t>(i)].cells.empty()
                                    ? std::string()
                                    : control.rows()[static_cast<std::size_t>(i)].cells[0])
                             : control.items()[static_cast<std::size_t>(i)];
                    if (shown == value) {
                        entry = i;
                    }
                }
                if (entry < 0) {
                    return name + " has no entry " + Quoted(value);
                }
            }
            control.SetFocus();
            // A drop-down list does not take this branch: choosing its current entry goes through
            // SetValue again.
            if (list && control.value() == entry) {
                // Clicking the selected row again reports it again.
                if (control.on.itemClick) {
                    control.on.itemClick(entry);
                }
                return {};
            }
            control.SetValue(entry);
            return {};
        }
        case ControlKind::TextBox:
            // Checked before the focus moves, so a refused entry leaves the focus where it was.
            if (control.readOnly()) {
                return name + " is read-only";
            }
            control.SetFocus();
            control.SetText(std::string(value));
            return {};
        default:
            return name + ": a " + std::string(orv::forms::KindName(control.kind())) +
                   " has no value to set";
    }
}

std::string HeadlessUser::Focus(std::string_view text) {
    std::string error;
    const auto target = resolve(text, &error);
    if (!target) {
        return error;
    }
    // For a bare window, activating it is the whole act, and no control is given the focus here.
    if (target->control == nullptr) {
        if (auto refused = refusal(*target); !refused.empty()) {
            return refused;
        }
        app_.Activate(*target->form);
        return {};
    }
    if (auto refused = refusal(*target); !refused.empty()) {
        return refused;
    }
    app_.Activate(*target->form);
    // The window has to be active first and stays so even when the control declines the focus.
    if (!target->control->SetFocus()) {
        return NameOf(*target->form, target->control) + " takes no focus";
    }
    return {};
}

std::string HeadlessUser::Key(std::string_view formName, std::string_view key) {
    std::string error;
    const auto target = resolve(formName, &error);
    if (!target) {
        return error;
    }
    // The key is parsed before the window's state is checked, so a misspelt key is reported even
    // for a hidden window.
    const auto stroke = orv::forms::ParseKeyStroke(key);
    if (!stroke) {
        return "unknown key " + std::string(key);
    }
    if (auto refused = refusal(*target); !refused.empty()) {
        return refused;
    }
    app_.Activate(*target->form);
    // The stroke goes to the form, even if the target named a control.
    target->form->UserKey(*stroke);
    return {};
}

std::string HeadlessUser::DblClick(std::string_view text, std::optional<Point> at) {
    std::string error;
    const auto target = resolve(text, &error);
    if (!target) {
        return error;
    }
    if (auto refused = refusal(*target); !refused.empty()) {
        return refused;
    }
    app_.Activate(*target->form);
    if (target->control == nullptr) {
        target->form->UserDblClick(at.value_or(Point{}));
        return {};
    }
    const auto& b = target->control->bounds();
    // Without a position the middle is used, by integer division: a control 80 wide and 25 high
    // gets (40, 12). A window gets Point{} instead.
    target->control->UserDblClick(at.value_or(Point{b.width / 2, b.height / 2}));
    return {};
}

std::string HeadlessUser::Mouse(std::string_view text, bool down, std::optional<Point> at) {
    std::string error;
    const auto target = resolve(text, &error);
    if (!target) {
        return error;
    }
    if (auto refused = refusal(*target); !refused.empty()) {
        return refused;
    }
    // Only a press activates the window. If the press opened another window, the release that
    // follows must not bring this one back to the front.
    if (down) {
        app_.Activate(*target->form);
    }
    if (target->control == nullptr) {
        target->form->UserMouse(down, at.value_or(Point{}));
        return {};
    }
    const auto& b = target->control->bounds();
    target->control->UserMouse(down, at.value_or(Point{b.width / 2, b.height / 2}));
    return {};
}

std::string HeadlessUser::CloseBox(std::string_view formName) {
    std::string error;
    const auto target = resolve(formName, &error);
    if (!target) {
        return error;
    }
    if (auto refused = refusal(*target); !refused.empty()) {
        return refused;
    }
    // Asked after refusal, so a hidden window is reported as not shown even if it has no close
    // box.
    if (!target->form->controlBox()) {
        return target->form->name() + " has no close box";
    }
    // An empty answer means only that the close was requested; what the form made of it is not
    // passed back.
    target->form->UserClose();
    return {};
}

std::string HeadlessUser::Picture(std::string_view text, const std::string& path) {
    std::string error;
    const auto target = resolve(text, &error);
    if (!target) {
        return error;
    }
    orv::forms::Bitmap shown;
    if (target->control == nullptr) {
        shown = PictureOfForm(*target->form);
    } else if (target->control->kind() == ControlKind::Picture) {
        // The peer's picture includes what the paint event draws, so this runs the program's paint
        // handler.
        shown = HeadlessPeerOf(*target->form)->picture(target->control);
    } else {
        return NameOf(*target->form, target->control) + " is not a picture area";
    }
    if (!WritePng(shown, path, &error)) {
        return error;
    }
    return {};
}

namespace {

// Whether a control lies in `part` (itself, or inside it at any depth; on a page of a tab
// control when one is given).
bool Lies(const Control& c, const Control& part, int page) {
    // The part itself belongs to its own dump, but not when a page was asked for, since the tab
    // control does not lie on its own page.
    if (&c == &part) {
        return page < 0;
    }
    // Climbs until it reaches the direct child of `part`, and that child's page decides. A check
    // box in a frame on page 5 is found through the frame, whatever page the check box itself
    // reports.
    for (const Control* in = &c; in->container() != nullptr; in = in->container()) {
        if (in->container() == &part) {
            return page < 0 || in->page() == page;
        }
    }
    return false;
}

}  // namespace

// A failed lookup and a window without controls both give an empty list; only `error` tells them
// apart. It may be null here, so resolve gets a local string to write to.
std::vector<std::string> HeadlessUser::Dump(std::string_view target, std::string* error) const {
    std::vector<std::string> lines;
    std::string why;
    const auto found = resolve(target, &why);
    if (!found) {
        if (error != nullptr) {
            *error = why;
        }
        return lines;
    }
    Form* form = found->form;
    for (const auto& owned : form->controls()) {
        const Control& c = *owned;
        if (found->control != nullptr && !Lies(c, *found->control, found->page)) {
            continue;
        }
        std::string line = "app control " + NameOf(*form, &c) + " caption=" + Quoted(c.caption()) +
                           " enabled=" + (c.enabled() ? "1" : "0") +
                           " visible=" + (c.visible() ? "1" : "0");
        // The same value() is printed as checked= for kinds that are on or off and as value= for
        // positions and selected entries.
        switch (c.kind()) {
            case ControlKind::CheckBox:
            case ControlKind::OptionButton:
            case ControlKind::Menu:
                line += " checked=" + std::to_string(c.value());
                break;
            case ControlKind::Slider:
            case ControlKind::ScrollBar:
            case ControlKind::TabControl:
            case ControlKind::ListView:
                line += " value=" + std::to_string(c.value());
                break;
            case ControlKind::DropDownList:
                line += " value=" + std::to_string(c.value()) + " text=" + Quoted(c.text());
                break;
            case ControlKind::TextBox:
                line += " text=" + Quoted(c.text());
                break;
            default:
                break;
        }
        if (!c.tag().empty()) {
            line += " tag=" + Quoted(c.tag());
        }
        if (c.kind() == ControlKind::ListView) {
            for (const auto& row : c.rows()) {
                std::string joined;
                for (std::size_t i = 0; i < row.cells.size(); ++i) {
                    // The bar goes only between cells, and the row is quoted once as a whole:
                    // cells a and b give item="a|b".
                    if (i > 0) {
                        joined += '|';
                    }
                    joined += row.cells[i];
                }
                line += " item=" + Quoted(joined);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace orv::sim::forms
