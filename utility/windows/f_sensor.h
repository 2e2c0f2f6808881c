// The sensor window f_Sensor ("TCheck "): a live bar chart of up to 64 sensors at a time. The
// send timer asks it for the range to request whenever its queue of replies is empty; each reply
// is queued (SetStatusFrame) and drawn by the 1 ms Tm_DataChk, so a new request goes out only
// after the previous reply was taken. cb_detail opens it with DetailClick.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "utility/forms/application.h"
#include "utility/forms/form.h"
#include "utility/link/link.h"
#include "utility/windows/f_sensor_chart.h"
#include "utility/windows/f_sensor_debug.h"
#include "utility/windows/f_sensor_font.h"

namespace orv::utility::windows {

class SensorWindow {
public:
    // The hidden key that opens the data view: Ctrl+Alt+D.
    static constexpr orv::forms::KeyCode kDataViewKey = 'D';

    SensorWindow(orv::forms::Application& app, Link& link);
    ~SensorWindow();
    SensorWindow(const SensorWindow&) = delete;
    SensorWindow& operator=(const SensorWindow&) = delete;

    // Shows the window modally, owned by `owner`, until it closes. While it is open it takes
    // the sensor replies of the sensor check and says which range to ask for next, and a lost
    // device closes it.
    void Show(orv::forms::Form* owner);
    void Close();

    void SetStatusFrame(const std::vector<uint8_t>& reply);
    bool QuerySensorFrameStatus() const { return frames_.empty(); }
    int SensorCheck_BeginNum() const { return state_.beginNum; }
    int SensorCheck_EndNum() const { return state_.beginNum + mDispSensorCount - 1; }
    // Whether the window knows its sensors and polls.
    bool polling() const { return polling_; }
    void Update_SensorData(const std::vector<uint8_t>& reply);

    orv::forms::Form& form() { return form_; }
    Link& link() { return link_; }
    int mSensorsCount = 0;
    int mDispSensorCount = 0;

private:
    void Load();
    void init_Setting();
    void KeyDown(orv::forms::KeyEvent& key);
    void DataCheckTick();
    void ScrollChanged();
    void OpenDataView();
    void Unload();
    void ShowRange();

    orv::forms::Application& app_;
    Link& link_;
    FrameRouter::Subscription replies_;
    orv::forms::Form form_;
    orv::forms::Control& chart_;
    orv::forms::Control& sensorScroll_;
    orv::forms::Control& lineStatus_;
    orv::forms::Control& testKind_;
    orv::forms::Control& sensorRange_;
    orv::forms::Control& dataCheckTimer_;

    TCheckFont font_;
    SensorChartState state_;
    std::vector<SensorEntry> entries_;
    std::deque<std::vector<uint8_t>> frames_;
    bool polling_ = false;
    bool updating_ = false;
    std::unique_ptr<SensorDebugWindow> dataView_;
    // Lets work posted for the window find out whether it still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The texts of the test kinds as la_TestKind shows them.
const char* TestKindText(uint8_t kind);

// cb_detail's Click: the sensor check on (TCheckOn), the sensor window shown modally until it
// closes, then released.
void DetailClick(orv::forms::Application& app, Link& link, orv::forms::Form* owner);

class FMain;

// The Click of cb_detail "De&tail " and the hidden key sequence: the sensor window.
void OpenSensorDebug(FMain& main);
// ControlOnOff: the sensor window is closed when it is open.
void CloseSensorWindow(FMain& main);

}  // namespace orv::utility::windows
