/*
 * Ties each member of MainControls to a control of the form by kind and name, so that handlers
 * work with members and not with text lookups. A lone control is bound as a reference, numbered
 * controls as an array given its length. The whole set is made in one pass of the constructor, so
 * the form must already hold every control listed. The references own nothing and cannot be
 * pointed elsewhere later.
 */
#include "utility/windows/main_controls.h"

namespace orv::utility::windows {

using forms::ControlKind;

// Members are initialised in the header's order, whatever the order here, so keep the two lists
// alike. Controls that share a name are told apart by the last argument: cb_Calib 0 is calibrate
// and 1 is dblClick, cb_Ok 1 is apply and 2 is close. The names txt_Sensor (the four counts) and
// txt_sensor (the summary) differ only in the case of one letter. A new reference member must be
// bound here too, or the constructor does not compile.
MainControls::MainControls(const forms::Form& form)
    : tabs(form.bind(ControlKind::TabControl, "Tab_Menu")),
      logo(form.bind(ControlKind::Picture, "pic_Logo")),
      deviceList(form.bind(ControlKind::ListView, "lv_DeviceList")),
      activeDevice(form.bind(ControlKind::Label, "la_ActiveDevice")),
      comList(form.bind(ControlKind::DropDownList, "cbo_ComList")),
      search(form.bind(ControlKind::Button, "cb_Search")),
      touchModes(form, ControlKind::OptionButton, "Opt_TouchMode", kTouchModeCount),
      offsetArrows(form, ControlKind::Button, "cb_Offset", 4),
      offsetTexts(form, ControlKind::Label, "la_offset", 2),
      rightClick(form.bind(ControlKind::CheckBox, "chk_RightClick")),
      longPressDefault(form.bind(ControlKind::Button, "cb_LongDefault")),
      longPressTime(form.bind(ControlKind::Slider, "hsc_longtouchDur")),
      longPressArea(form.bind(ControlKind::Slider, "hsc_longtouchArea")),
      scroll(form.bind(ControlKind::CheckBox, "chk_Scroll")),
      security(form, ControlKind::OptionButton, "opt_secu", 2),
      securityAdvanced(form.bind(ControlKind::Button, "cb_secqadv")),
      rotations(form, ControlKind::OptionButton, "opt_rotate", 4),
      rotationPicture(form.bind(ControlKind::Picture, "pic_Rotate")),
      cursorPreview(form.bind(ControlKind::Picture, "pic_CurrentCursor")),
      cursorButtons(form, ControlKind::Button, "cb_Cursor", 2),
      dblClick(form.bind(ControlKind::Button, "cb_Calib", 1)),
      predefinedOffset(form.bind(ControlKind::CheckBox, "chk_ScrDefaultOffset")),
      sensorCounts(form, ControlKind::TextBox, "txt_Sensor", 4),
      autoCalibration(form.bind(ControlKind::CheckBox, "chk_TouchCalibDefault")),
      calibrate(form.bind(ControlKind::Button, "cb_Calib", 0)),
      sounds(form, ControlKind::OptionButton, "Opt_Sound", 3),
      frequency(form.bind(ControlKind::Slider, "hsc_fre")),
      frequencyText(form.bind(ControlKind::Label, "la_fre")),
      duration(form.bind(ControlKind::Slider, "hsc_duration")),
      durationText(form.bind(ControlKind::Label, "la_duration")),
      soundDefault(form.bind(ControlKind::Button, "cb_SoundDefault")),
      displayFrame(form.bind(ControlKind::Frame, "fra_Display")),
      sensorSummary(form.bind(ControlKind::TextBox, "txt_sensor")),
      diagnostic(form.bind(ControlKind::Button, "cb_SensorStatus")),
      detail(form.bind(ControlKind::Button, "cb_detail")),
      status(form.bind(ControlKind::Label, "la_status")),
      apply(form.bind(ControlKind::Button, "cb_Ok", 1)),
      close(form.bind(ControlKind::Button, "cb_Ok", 2)),
      endCheck(form.bind(ControlKind::Timer, "Tm_EndChk")),
      autoLaunch(form.bind(ControlKind::CheckBox, "chk_AutoLaunch")),
      buttonWindow(form.bind(ControlKind::Button, "cb_ButtonWindow")) {}

}  // namespace orv::utility::windows
