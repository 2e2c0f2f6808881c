// One control of a form as a form designer holds it: name and index, kind, caption, place, state,
// value, tag, tool tip, font, colours, and its events. Setting a value from code runs the same
// change behaviour as a user's change: the backends hand a user's change to the same setters.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utility/forms/canvas.h"
#include "utility/forms/color.h"
#include "utility/forms/geometry.h"
#include "utility/forms/keys.h"
#include "utility/forms/window_thread.h"

namespace orv::forms {

class Form;

enum class ControlKind {
    Label,
    Button,
    CheckBox,
    OptionButton,
    Slider,
    ScrollBar,
    DropDownList,
    ListView,  // report mode
    TabControl,
    TextBox,
    Picture,
    Frame,
    Timer,
    Menu,
};

std::string_view KindName(ControlKind kind);

enum class Orientation { Horizontal, Vertical };
enum class Alignment { Left, Right, Center };
enum class Pointer { Default, Arrow, Hourglass, Custom };

namespace mouse_buttons {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
}  // namespace mouse_buttons

struct MouseEvent {
    int button = mouse_buttons::Left;
    unsigned shift = 0;
    Point at;  // pixels of the control (or the form's client area)
};

// A handler that sets `key` to 0 swallows the key: nothing after it sees the key.
struct KeyEvent {
    KeyCode key = 0;
    unsigned shift = 0;
};

struct ListColumn {
    std::string caption;
    int width = 80;
    Alignment alignment = Alignment::Left;
};

struct ListRow {
    static ListRow Of(std::string key, std::vector<std::string> cells) {
        ListRow row;
        row.key = std::move(key);
        row.cells = std::move(cells);
        return row;
    }

    std::string key;
    std::vector<std::string> cells;  // the row's text, then its sub-items
    std::optional<Color> color;      // the whole row's text colour (none: the list's)
    std::vector<std::optional<Color>> cellColors;
    std::vector<bool> cellBold;
};

struct ControlEvents {
    std::function<void()> click;
    std::function<void()> change;
    std::function<void()> gotFocus;
    std::function<void()> lostFocus;
    std::function<void(KeyEvent&)> keyDown;
    std::function<void(const MouseEvent&)> mouseDown;
    std::function<void(const MouseEvent&)> mouseUp;
    std::function<void(const MouseEvent&)> mouseMove;
    std::function<void()> dblClick;
    std::function<void(Canvas&)> paint;
    std::function<void()> resize;
    std::function<void()> timer;
    std::function<void(int row)> itemClick;
};

enum class ControlProperty {
    Caption,
    Bounds,
    Enabled,
    Visible,
    Value,
    Range,
    Text,
    Items,
    Rows,
    Columns,
    Checked,
    Font,
    Colors,
    ToolTip,
    Pointer,
};

class Control {
public:
    Control(Form& form, ControlKind kind, std::string name, int index);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    ~Control();

    Form& form() const { return form_; }
    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }  // -1 outside a control array
    std::string fullName() const;         // "cb_Ok(1)", "la_status"

    // A frame, a page of a tab control, or (for menu entries) the menu above.
    Control* container() const { return container_; }
    int page() const { return page_; }
    Control& PlaceIn(Control& container, int page = -1);

    const std::string& caption() const { return caption_; }
    Control& SetCaption(std::string caption);
    char accessKey() const;

    const Bounds& bounds() const { return bounds_; }
    Control& SetBounds(Bounds bounds);
    Point screenOrigin() const;  // top-left in the form's client area, containers included

    bool enabled() const { return enabled_; }
    Control& SetEnabled(bool enabled);
    bool visible() const { return visible_; }
    Control& SetVisible(bool visible);
    // What the user meets: the control and every container shown (its page the selected one),
    // and enabled.
    bool shown() const;
    bool usable() const;

    const std::string& tag() const { return tag_; }
    Control& SetTag(std::string tag);
    const std::string& toolTip() const { return toolTip_; }
    Control& SetToolTip(std::string toolTip);
    const Font& font() const { return font_; }
    Control& SetFont(Font font);
    std::optional<Color> foreColor() const { return foreColor_; }
    std::optional<Color> backColor() const { return backColor_; }
    Control& SetColors(std::optional<Color> fore, std::optional<Color> back);
    Pointer pointer() const { return pointer_; }
    Control& SetPointer(Pointer pointer);

    // Keyboard: the place in the tab order, whether Tab stops here; the buttons that Enter and
    // Esc press.
    int tabIndex() const { return tabIndex_; }
    Control& SetTabIndex(int tabIndex);
    bool tabStop() const { return tabStop_; }
    Control& SetTabStop(bool tabStop);
    bool IsDefault() const { return default_; }
    bool IsCancel() const { return cancel_; }
    Control& SetDefault(bool isDefault);
    Control& SetCancel(bool isCancel);

    // The value: check box 0, 1 (2 greyed), option button 0 or 1, slider and scroll bar position,
    // the selected page of a tab control, the selected entry of a drop-down list or row of a list
    // view (-1: none), a menu entry's check mark. Setting it runs the change behaviour when it
    // changes: Click for check boxes, option buttons, tab controls and lists, Change for sliders
    // and scroll bars, ItemClick for list views.
    int value() const { return value_; }
    Control& SetValue(int value);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // New ends move a value outside them to the nearer end, with its change behaviour.
    Control& SetRange(int minimum, int maximum);
    int smallChange() const { return smallChange_; }
    int largeChange() const { return largeChange_; }
    int tickFrequency() const { return tickFrequency_; }
    Control& SetSteps(int smallChange, int largeChange, int tickFrequency = 0);
    Orientation orientation() const { return orientation_; }
    Control& SetOrientation(Orientation orientation);

    // Text boxes: their text (Change when it changes); drop-down lists: the selected entry's.
    std::string text() const;
    Control& SetText(std::string text);
    bool readOnly() const { return readOnly_; }
    Control& SetReadOnly(bool readOnly);
    Alignment alignment() const { return alignment_; }
    Control& SetAlignment(Alignment alignment);

    // Entries of a drop-down list, pages of a tab control.
    const std::vector<std::string>& items() const { return items_; }
    Control& AddItem(std::string item);
    Control& ClearItems();

    // List views in report mode.
    const std::vector<ListColumn>& columns() const { return columns_; }
    Control& AddColumn(ListColumn column);
    const std::vector<ListRow>& rows() const { return rows_; }
    Control& AddRow(ListRow row);
    Control& SetRow(std::size_t row, ListRow value);
    Control& RemoveRow(std::size_t row);
    Control& ClearRows();

    // Timers: Interval 0 or a disabled timer does not tick; below 10 ms ticks every 10 ms.
    std::uint32_t interval() const { return interval_; }
    Control& SetInterval(std::uint32_t ms);

    // Picture areas: what the program draws stays (the backend keeps it); `Refresh` shows it.
    Canvas& canvas();
    void Refresh();

    // The focus from code; false when the control cannot take it now.
    bool SetFocus();
    bool focused() const;
    bool focusable() const;

    // A user's acts, as the backends and tests hand them in; false when the control refuses
    // them (hidden, disabled, in a window that takes no input).
    bool UserClick();
    bool UserDblClick(Point at);
    bool UserMouse(bool down, Point at, int button = mouse_buttons::Left);

    ControlEvents on;

    // The form runs timers when it loads and stops them when it closes.
    void StartTimerIfDue();
    void StopTimer();

private:
    void Changed(ControlProperty property);
    void ValueChanged();
    void SelectOption();
    bool acceptsInput() const;

    Form& form_;
    ControlKind kind_;
    std::string name_;
    int index_;
    Control* container_ = nullptr;
    int page_ = -1;

    std::string caption_;
    Bounds bounds_;
    bool enabled_ = true;
    bool visible_ = true;
    std::string tag_;
    std::string toolTip_;
    Font font_;
    std::optional<Color> foreColor_;
    std::optional<Color> backColor_;
    Pointer pointer_ = Pointer::Default;
    int tabIndex_ = 0;
    bool tabStop_ = true;
    bool default_ = false;
    bool cancel_ = false;

    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
    int smallChange_ = 1;
    int largeChange_ = 1;
    int tickFrequency_ = 0;
    Orientation orientation_ = Orientation::Horizontal;
    std::string text_;
    bool readOnly_ = false;
    Alignment alignment_ = Alignment::Left;
    std::vector<std::string> items_;
    std::vector<ListColumn> columns_;
    std::vector<ListRow> rows_;

    std::uint32_t interval_ = 0;
    std::optional<WindowThread::TimerId> timerId_;
};

}  // namespace orv::forms
