// The button select window: placement, the pictures of the two buttons, tap to switch, the
// top-most timer and the double-click close.
#include "utility/windows/f_right_btn.h"

#include <array>

#include "utility/forms/canvas.h"

namespace orv::utility::windows {

using forms::Bounds;
using forms::ControlKind;
using forms::Point;
using forms::Rect;

namespace {

// 1065 x 1800 twips at 15 twips per pixel.
constexpr int kWidth = 71;
constexpr int kHeight = 120;
constexpr uint32_t kTopMostMs = 500;
constexpr uint32_t kDblClickWindowMs = 3000;
const forms::Color kBackColor = forms::Rgb(220, 149, 61);

// The window as described: every control with its name, place and state at start.
std::unique_ptr<forms::Form> DescribedButtonWindow(forms::Application& app) {
    auto described = std::make_unique<forms::Form>(app, kRightBtnFormName, "Left",
                                                   Bounds{0, 0, kWidth, kHeight});
    forms::Form& f = *described;
    f.SetBorderStyle(forms::BorderStyle::FixedDialog);
    f.SetCaptionButtons(false, false, false);
    f.SetShowInTaskbar(false);
    const forms::Size client = f.clientSize();
    f.Add(ControlKind::Picture, "Picture1")
        .SetBounds(Bounds{4, 4, client.width - 8, client.height - 8});
    f.Add(ControlKind::Timer, "Timer1").SetInterval(kTopMostMs);
    return described;
}

}  // namespace

FRightBtn::FRightBtn(forms::Application& app, const MonitorList& monitors)
    : app_(app),
      monitors_(monitors),
      form_(DescribedButtonWindow(app)),
      picture_(form_->bind(ControlKind::Picture, "Picture1")),
      topMostTimer_(form_->bind(ControlKind::Timer, "Timer1")) {
    picture_.on.paint = [this](forms::Canvas& canvas) { Paint(canvas); };
    picture_.on.mouseUp = [this](const forms::MouseEvent&) { Tap(); };
    picture_.on.dblClick = [this] { DblClick(); };
    topMostTimer_.on.timer = [this] { TopMostTick(); };

    forms::Form& f = *form_;
    f.on.load = [this] { Load(); };
    f.on.mouseUp = [this](const forms::MouseEvent&) { Tap(); };
    f.on.dblClick = [this] { DblClick(); };
    f.on.unload = [this] {
        if (closed) {
            closed();
        }
        if (mainWindowVisible && !mainWindowVisible() && setAppEndTimer) {
            // The utility was only kept for this window: the main window's close rules decide.
            setAppEndTimer();
        }
    };
}

FRightBtn::~FRightBtn() = default;

bool FRightBtn::IsOpen() const {
    return form_->loaded();
}

void FRightBtn::Open() {
    form_->Show();
}

void FRightBtn::Close() {
    form_->RequestClose(forms::CloseOrigin::Code);
}

void FRightBtn::Load() {
    forms::Form& f = *form_;
    dblCount_ = 0;
    const MonitorEntry& monitor = monitors_.entries[0];
    const int workWidth = monitor.work.right - monitor.work.left;
    const int workHeight = monitor.work.bottom - monitor.work.top;
    const int x = monitor.monitor.left + workWidth - kWidth - 2;
    const int y = monitor.monitor.top + workHeight - kHeight - 2;
    f.SetBounds(Bounds{x, y, kWidth, kHeight});
    f.SetTopMost(true);
    f.SetBackColor(kBackColor);
    ChangeBtnMode(0);
    if (mouseBtnSelect) {
        mouseBtnSelect(0);
    }
}

void FRightBtn::ChangeBtnMode(int btnsel) {
    right_ = btnsel != 0;
    form_->SetCaption(right_ ? "Right" : "Left");
    if (setBtnSel) {
        setBtnSel(right_ ? 1 : 0);
    }
    if (form_->loaded()) {
        picture_.Refresh();
    }
}

void FRightBtn::Tap() {
    const int next = 1 - (btnSel ? btnSel() : (right_ ? 1 : 0));
    ChangeBtnMode(next);
    if (mouseBtnSelect) {
        mouseBtnSelect(next);
    }
}

void FRightBtn::TopMostTick() {
    form_->SetTopMost(true);
    if (dblCount_ != 0 && app_.thread().tickCount() - firstDblTick_ > kDblClickWindowMs) {
        dblCount_ = 0;
    }
}

void FRightBtn::DblClick() {
    if (dblCount_ == 0) {
        firstDblTick_ = static_cast<uint32_t>(app_.thread().tickCount());
    }
    ++dblCount_;
    if (dblCount_ >= 2) {
        dblCount_ = 0;
        Close();
    }
}

// A mouse seen from above, its cable on top, the button the next touch gives filled red.
void FRightBtn::Paint(forms::Canvas& canvas) const {
    const forms::Size size = canvas.size();
    canvas.Clear(kBackColor);
    const int left = size.width / 6;
    const int right = size.width - size.width / 6;
    const int top = size.height / 6;
    const int bottom = size.height - size.height / 12;
    const int middle = (left + right) / 2;
    const int split = top + (bottom - top) * 2 / 5;
    canvas.SetPen(forms::colors::Black, 1);
    canvas.Line(Point{middle, 2}, Point{middle, top});
    canvas.SetBrush(forms::colors::White);
    canvas.Rectangle(Rect{left, top, right, bottom});
    const Rect pressed = right_ ? Rect{middle + 1, top + 1, right - 1, split}
                                : Rect{left + 1, top + 1, middle, split};
    canvas.FillRect(pressed, forms::Rgb(200, 30, 30));
    canvas.Line(Point{left, split}, Point{right, split});
    canvas.Line(Point{middle, top}, Point{middle, split});
    const forms::Font font{"Arial", 9, true};
    const std::string label = right_ ? "R" : "L";
    const forms::Size extent = canvas.textExtent(label, font);
    canvas.Text(Point{middle - extent.width / 2, split + (bottom - split - extent.height) / 2},
                label, font, forms::colors::Black, std::nullopt);
}

}  // namespace orv::utility::windows
