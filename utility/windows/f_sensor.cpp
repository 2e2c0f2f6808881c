/*
 * Runs a modal live view of sensor readings, from request to drawing. Show subscribes to the
 * sensor check frames, and while polling_ is set and frames_ is empty, the subscription's
 * nextRange hands out the visible range. Replies land in frames_; DataCheckTick takes one at a
 * time, and Update_SensorData checks its size, unpacks it into entries_ and passes them to
 * RedrawScreen. The N key and the scroll bar change state_, which later requests and redraws read.
 * Unload stops the polling, and g_openSensorWindow lets CloseSensorWindow reach the window while
 * DetailClick is still inside the modal Show.
 */
#include "utility/windows/f_sensor.h"

#include <algorithm>
#include <exception>
#include <string>

#include "orv/controller_protocol.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

namespace {

using orv::forms::Bounds;
using orv::forms::ControlKind;
using orv::forms::Rgb;

// With a pitch of 9 pixels from x = 2, 64 bars end at 2 + 64 * 9 = 578, inside the 588 pixels of
// the chart.
constexpr int kMaxBars = 64;
constexpr uint32_t kDataCheckMs = 1;
// Entries follow the code byte directly in a short reply; a long one has two count bytes in
// between.
constexpr size_t kShortEntriesAt = 1;
constexpr size_t kLongEntriesAt = 3;

// The sensor window open now (ControlOnOff closes it).
SensorWindow* g_openSensorWindow = nullptr;

// Returns the control so that callers can chain colours; index tells apart labels sharing one
// name, such as the three la_Help lines.
orv::forms::Control& Label(orv::forms::Form& form, const char* name, const char* caption,
                           Bounds bounds, int index = -1) {
    return form.Add(ControlKind::Label, name, index).SetCaption(caption).SetBounds(bounds);
}

}  // namespace

const char* TestKindText(uint8_t kind) {
    switch (kind) {
        case kOffCheck:
            return "Sensor Off Check!";
        case kErrorCheck:
            return "Error Check!";
        default:
            return "Sensor On Check!";
    }
}

// The control references come from form_.Add, so form_ must stay declared before them in the
// class: members are initialised in declaration order. The timer is left disabled until
// init_Setting has the sensor counts.
SensorWindow::SensorWindow(orv::forms::Application& app, Link& link)
    : app_(app),
      link_(link),
      form_(app, "f_Sensor", "TCheck ", Bounds{100, 100, 602, 495}),
      chart_(form_.Add(ControlKind::Picture, "pic_back")),
      sensorScroll_(form_.Add(ControlKind::ScrollBar, "hsc_Sensor")),
      lineStatus_(form_.Add(ControlKind::Label, "la_lineStatus")),
      testKind_(form_.Add(ControlKind::Label, "la_TestKind")),
      sensorRange_(form_.Add(ControlKind::Label, "la_SensorRange")),
      dataCheckTimer_(form_.Add(ControlKind::Timer, "Tm_DataChk")) {
    form_.SetBorderStyle(orv::forms::BorderStyle::FixedDialog);
    form_.SetCaptionButtons(true, false, false);
    form_.SetKeyPreview(true);
    chart_.SetBounds(Bounds{4, 4, 588, 373}).SetColors(std::nullopt, forms::colors::Black);
    sensorScroll_.SetBounds(Bounds{4, 381, 588, 17}).SetTabStop(false);
    Label(form_, "la_LineCaption", "Line Status :", Bounds{8, 406, 80, 16});
    lineStatus_.SetCaption("Off Line !").SetBounds(Bounds{90, 406, 120, 16});
    Label(form_, "la_KindCaption", "Test Kind : ", Bounds{8, 426, 80, 16});
    testKind_.SetCaption("Sensor On !").SetBounds(Bounds{90, 426, 140, 16});
    sensorRange_.SetBounds(Bounds{8, 446, 200, 16});
    Label(form_, "la_Error", "ERROR  ", Bounds{250, 406, 70, 16}).SetColors(forms::colors::Red, {});
    Label(form_, "la_Press", "PRESS ", Bounds{250, 426, 70, 16}).SetColors(forms::colors::Blue, {});
    Label(form_, "la_Normal", "NORMAL ", Bounds{250, 446, 70, 16}).SetColors(Rgb(0, 160, 0), {});
    Label(form_, "la_Help", "N :          Select Kind", Bounds{380, 406, 210, 16}, 0);
    Label(form_, "la_Help", "Scroll :  Left / Right Arrow", Bounds{380, 426, 210, 16}, 1);
    Label(form_, "la_Help", "Esc:       Exit ", Bounds{380, 446, 210, 16}, 2);
    dataCheckTimer_.SetInterval(kDataCheckMs).SetEnabled(false);

    form_.on.load = [this] {
        try {
            Load();
        } catch (const std::exception& e) {
            // The exception ends here; if it came before polling_ was set, the window never asks
            // for a range.
            link_.DebugLog(std::string("f_Sensor Load ") + e.what());
        }
    };
    form_.on.keyDown = [this](orv::forms::KeyEvent& key) { KeyDown(key); };
    form_.on.unload = [this] { Unload(); };
    // The window closes when it loses the focus, though not to its own data view.
    form_.on.deactivate = [this] {
        if (dataView_ && dataView_->open()) {
            return;
        }
        // The posted closure can run after the window is gone, so it holds a weak pointer and
        // tests it before it touches form_.
        std::weak_ptr<bool> alive = alive_;
        app_.thread().Post([this, alive] {
            if (!alive.expired() && form_.loaded()) {
                form_.RequestClose(orv::forms::CloseOrigin::Code);
            }
        });
    };
    sensorScroll_.on.change = [this] { ScrollChanged(); };
    // The arrow keys belong to the window, never to the scroll bar.
    sensorScroll_.on.gotFocus = [this] { form_.Focus(chart_); };
    dataCheckTimer_.on.timer = [this] { DataCheckTick(); };
}

SensorWindow::~SensorWindow() {
    // Matters when Show throws in DetailClick: unwinding destroys the window before the pointer is
    // reset there.
    if (g_openSensorWindow == this) {
        g_openSensorWindow = nullptr;
    }
    *alive_ = false;
    // Posted work and Update_SensorData test expired(), not the bool, so it is this reset that
    // tells them the window is gone.
    alive_.reset();
    Close();
}

void SensorWindow::Load() {
    // The result is not needed: after a failed load the glyphs are blank, and bars and level lines
    // are drawn all the same.
    font_.Load(link_.system());
    entries_.clear();
    init_Setting();
}

void SensorWindow::init_Setting() {
    const DeviceRecord& device = link_.settings().device();
    if (device.SensorCountX == 0 || device.SensorCountY == 0) {
        link_.system().MessageBox("Cannot know the Sensor Count!", "Sensor Status",
                                  platform::kMbOk | platform::kMbIconInformation);
        // Leaves polling_ false and the timer off, so the window keeps showing "Off Line !" and
        // requests nothing.
        return;
    }
    state_.pressLevel = device.ResolutionExtra[0];
    state_.errorLevel = device.ResolutionExtra[2];
    state_.layout = SensorLayout::For(chart_.bounds().height);
    mSensorsCount = device.SensorCountX + device.SensorCountY;
    mDispSensorCount = std::min(kMaxBars, mSensorsCount);
    state_.displayCount = mDispSensorCount;
    // The maximum puts the last sensor in the last bar: with 100 sensors and 64 bars it is 37, and
    // 37 + 64 - 1 = 100. With 64 sensors or fewer the range is 1 to 1.
    sensorScroll_.SetRange(1, mSensorsCount - mDispSensorCount + 1);
    sensorScroll_.SetSteps(1, 2);
    sensorScroll_.SetValue(1);
    DrawBaseLine(chart_.canvas(), state_.layout, chart_.bounds().width);
    lineStatus_.SetCaption("On Line!");
    state_.beginNum = 1;
    ShowRange();
    // Set only after the counts and beginNum, because nextRange starts handing out ranges built
    // from them once this is true.
    polling_ = true;
    dataCheckTimer_.SetEnabled(true);
}

// Sensor numbers above 99 show only their last two digits under the bars; the range shown
// below the chart gives the whole numbers.
void SensorWindow::ShowRange() {
    sensorRange_.SetCaption("Sensors " + std::to_string(SensorCheck_BeginNum()) + " - " +
                            std::to_string(SensorCheck_EndNum()));
}

void SensorWindow::ScrollChanged() {
    // Ignores changes to the bar made during setup, before polling_ is set, and after Unload.
    if (!polling_) {
        return;
    }
    state_.beginNum = sensorScroll_.value();
    ShowRange();
}

void SensorWindow::KeyDown(orv::forms::KeyEvent& key) {
    const unsigned ctrlAlt = orv::forms::modifiers::Ctrl | orv::forms::modifiers::Alt;
    if (key.key == kDataViewKey && (key.shift & ctrlAlt) == ctrlAlt) {
        key.key = 0;
        OpenDataView();
        return;
    }
    // Other Ctrl or Alt combinations fall through unhandled; Shift is not in the mask, so Shift+N
    // still selects the next kind.
    if ((key.shift & ctrlAlt) != 0) {
        return;
    }
    switch (key.key) {
        case orv::forms::keys::Escape:
            key.key = 0;
            form_.RequestClose(orv::forms::CloseOrigin::Code);
            return;
        case orv::forms::keys::Left:
            key.key = 0;
            // Only the bar is moved here; beginNum and the range caption follow in ScrollChanged,
            // the bar's change handler.
            if (sensorScroll_.value() > sensorScroll_.minimum()) {
                sensorScroll_.SetValue(sensorScroll_.value() - 1);
            }
            return;
        case orv::forms::keys::Right:
            key.key = 0;
            if (sensorScroll_.value() < sensorScroll_.maximum()) {
                sensorScroll_.SetValue(sensorScroll_.value() + 1);
            }
            return;
        case 'N':
            key.key = 0;
            // Cycles on, off, error and back to on (0, 1, 2, 0). RedrawScreen draws no bars on the
            // first redraw after a change, so those of the new kind appear with the second reply.
            state_.testKind = static_cast<uint8_t>((state_.testKind + 1) % 3);
            testKind_.SetCaption(TestKindText(state_.testKind));
            return;
        case orv::forms::keys::F1 + 4:  // F5
            key.key = 0;
            chart_.Refresh();
            return;
        default:
            return;
    }
}

void SensorWindow::OpenDataView() {
    if (dataView_ && dataView_->open()) {
        return;
    }
    // Replaces a view closed earlier, so each opening starts with an empty dump.
    dataView_ = std::make_unique<SensorDebugWindow>(app_);
    dataView_->Show(form_);
}

// A queued reply makes QuerySensorFrameStatus false, which holds back the next request until
// DataCheckTick has taken it.
void SensorWindow::SetStatusFrame(const std::vector<uint8_t>& reply) {
    frames_.push_back(reply);
}

// Handles at most one reply per tick. Outside the sensor check mode replies stay queued, until the
// mode returns or Unload clears them.
void SensorWindow::DataCheckTick() {
    // A tick inside the redraw's own event run waits: replies are drawn one after another.
    if (updating_ || link_.queue().gappMode() != kModeSensorCheck || frames_.empty()) {
        return;
    }
    // Taken out of the queue before the update: the next range can then be requested while this
    // reply is being drawn, a reply that throws is not tried again, and the local copy survives an
    // Unload that clears frames_ during DoEvents.
    const std::vector<uint8_t> reply = std::move(frames_.front());
    frames_.pop_front();
    try {
        Update_SensorData(reply);
    } catch (const std::exception&) {
        link_.DebugLog("Tm_DataCheck Error");
    }
}

// Runs pending events first, then validates, unpacks and draws the reply. A reply of the wrong
// size closes the window; bytes beyond the needed size are ignored.
void SensorWindow::Update_SensorData(const std::vector<uint8_t>& reply) {
    updating_ = true;
    std::weak_ptr<bool> alive = alive_;
    // Keys, scrolling or a close can be handled in here, and the window may even be destroyed. The
    // local weak pointer is therefore checked before any member is used, and then whether the form
    // is still loaded and polling.
    app_.thread().DoEvents();
    if (alive.expired()) {
        return;
    }
    updating_ = false;
    if (!form_.loaded() || !polling_) {
        return;
    }
    // Dumped ahead of the size check, so a reply that is about to be rejected can still be seen in
    // the data view.
    if (dataView_ && dataView_->open()) {
        dataView_->DispBuff(reply);
    }
    // A short reply holds one entry per sensor the window asked for (the controller answers a
    // short request so); a long one says its count in bytes 1-2.
    size_t count = 0;
    size_t first = kShortEntriesAt;
    if (!reply.empty() && reply[0] == kShortSensorStatusReply) {
        // Equals mDispSensorCount whatever beginNum is, so scrolling after the request does not
        // upset the size check.
        count = static_cast<size_t>(SensorCheck_EndNum() - SensorCheck_BeginNum() + 1);
    } else {
        // The count is low byte first: bytes 0x2C 0x01 give 300 entries. A reply too short to hold
        // it counts as 0 and then fails the check, since 3 bytes are needed.
        count = reply.size() >= kLongEntriesAt ? size_t{reply[1]} | (size_t{reply[2]} << 8) : 0;
        first = kLongEntriesAt;
    }
    // For 64 sensors a short reply needs 3 * 64 + 1 = 193 bytes and a long one 195.
    const size_t needed = 3 * count + first;
    if (reply.size() < needed || reply.empty()) {
        link_.system().MessageBox("UpateSensorData: Size wrong..", kMainCaption, platform::kMbOk);
        form_.RequestClose(orv::forms::CloseOrigin::Code);
        return;
    }
    entries_.assign(count, SensorEntry{});
    for (size_t i = 0; i < count && first + 3 * i + 2 < reply.size(); ++i) {
        const uint8_t* at = reply.data() + first + 3 * i;
        // The order on the wire is error, off, on. In a short reply the third entry (i = 2) begins
        // at byte 1 + 3 * 2 = 7.
        entries_[i] = SensorEntry{at[0], at[1], at[2]};
    }
    try {
        RedrawScreen(chart_.canvas(), state_, entries_, font_);
        chart_.Refresh();
    } catch (const std::exception& e) {
        link_.DebugLog(std::string("(Redraw_Screen) ") + e.what());
    }
}

// Does nothing once the form is unloaded, so Show, the destructor and a lost device can all call
// it without closing twice.
void SensorWindow::Close() {
    if (form_.loaded()) {
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    }
}

void SensorWindow::Unload() {
    frames_.clear();
    dataCheckTimer_.SetEnabled(false);
    polling_ = false;
    if (dataView_ && dataView_->open()) {
        dataView_->form().RequestClose(orv::forms::CloseOrigin::Owner);
    }
    // The check is switched off only if its mode is still in force; a mode set meanwhile by
    // something else is left alone.
    if (link_.queue().gappMode() == kModeSensorCheck) {
        link_.frames().TCheckOff(kModeLinked);
    }
}

void SensorWindow::Show(orv::forms::Form* owner) {
    FrameSubscriber replies;
    replies.frame = [this](const std::vector<uint8_t>& reply) { SetStatusFrame(reply); };
    replies.deviceLost = [this] { Close(); };
    replies.nextRange = [this]() -> std::optional<SensorRange> {
        if (!polling() || !QuerySensorFrameStatus()) {
            return std::nullopt;
        }
        return SensorRange{SensorCheck_BeginNum(), SensorCheck_EndNum()};
    };
    // Must come before ShowModal, which returns only when the window closes. The callbacks capture
    // this, so the subscription is cancelled after the loop ends.
    replies_ = link_.router().Subscribe(FrameKind::SensorCheck, std::move(replies));
    form_.ShowModal(owner);
    Close();
    replies_.Cancel();
}

void DetailClick(orv::forms::Application& app, Link& link, orv::forms::Form* owner) {
    try {
        link.frames().TCheckOn();
        auto window = std::make_unique<SensorWindow>(app, link);
        // Set before Show blocks, or CloseSensorWindow would find no window to close during the
        // modal loop.
        g_openSensorWindow = window.get();
        window->Show(owner);
        g_openSensorWindow = nullptr;
        window.reset();
    } catch (const std::exception& e) {
        link.DebugLog(std::string("cb_detail_Click ") + e.what());
    }
}

void OpenSensorDebug(FMain& main) {
    DetailClick(main.app(), main.link(), &main.form());
}

// Closes the window only if it uses the same link as main; one opened on another link stays.
void CloseSensorWindow(FMain& main) {
    if (g_openSensorWindow != nullptr && &g_openSensorWindow->link() == &main.link()) {
        g_openSensorWindow->Close();
    }
}

}  // namespace orv::utility::windows
