// Where the windows and pages of the other parts of the utility plug into the main window. The
// main window (f_main.cpp) calls each of these at the one place its behaviour needs it; each is
// defined by the file of the window or page that owns it. Until that file exists, a stub in a
// file named hooks_<owner>_stub.cpp stands for it (its owner deletes the stub file and defines
// the functions in its own file).
//
// Every hook runs on the window thread. `FMain` (f_main.h) gives them the window's form
// (`form()`), the link with its records and options (`link()`), the window's flags
// (`BackgroundMode`, shown flag, `ExitRequested`) and `MarkChanged`.
#pragma once

namespace orv::utility::windows {

class FMain;

// ---- Display page (page 5, "Display "), which the main window makes with its form.
// Loading step 6: draw the monitor map and fill the display list.
void Init_DisplayDeviceEx(FMain& main);
// The system's display-change notification (after the monitor list was read again).
void Init_DisplayDevice(FMain& main);
// Loading, after the device settings were read: the display list shows the entry DisplayDevice
// (corrected to 0 when no such display exists) and the Win10 box follows Win10OldVer.
void ShowDisplaySettings(FMain& main);

// ---- Double-click window: the Click of cb_Calib(1) "DblClick" (modal, owned by f_main).
void OpenDblClickWindow(FMain& main);

// ---- Calibration screen: the Click of cb_Calib(0) "Cali&b".
void OpenCalibration(FMain& main);

// ---- Sensor diagnostic.
// The Click of cb_SensorStatus "Dia&gnostic" (the summary on the page).
void OpenSensorWindow(FMain& main);
// The Click of cb_detail "De&tail " and the hidden key sequence: the sensor window.
void OpenSensorDebug(FMain& main);
// ControlOnOff: the sensor window is closed when it is open.
void CloseSensorWindow(FMain& main);

// ---- Touch security by program list (frame "Security (EnableTouch)" on page 1).
// Loading step 2: read SecuFile into the applied SecurityList.
void LoadSecuFile(FMain& main);
// Sets the Running flag of every listed program; true when one of them runs.
bool Update_SecuFileStatus(FMain& main);
// The Click of opt_secu(index): 0 "No Using", 1 "Using".
void SecurityOptionClick(FMain& main, int index);
// The Click of cb_secqadv "Advanced": the window f_securityAdvance, modal.
void OpenSecurityAdvance(FMain& main);

// ---- Right-button window and tray.
// Opens (true) or closes (false) f_RightBtn and sets the tray menu's check mark.
void ShowButtonWindow(FMain& main, bool show);
// True while f_RightBtn is open (a close request of f_main then only hides it).
bool ButtonWindowOpen(FMain& main);
// The Click of cb_ButtonWindow "Show" (frame "Button Select Window", never visible).
void ButtonWindowClick(FMain& main);
// Loading step 15: the tray icon, and the menu's check marks (RefreshTrayChecks).
void AddTrayIcon(FMain& main);
void RefreshTrayChecks(FMain& main);
// Closing for real: the tray icon goes.
void DeleteTrayIcon(FMain& main);
// ControlOnOff: the tray entries "Sound On(&N)", "Sound Off(&F)", "&Button Select Window",
// "Mouse &Left Button", "Mouse &Right Button" follow the device-dependent controls.
void EnableTrayEntries(FMain& main, bool on);
// Set_SoundQuick: the check marks of "Sound On(&N)" (on) and "Sound Off(&F)".
void SetTraySoundChecks(FMain& main, bool on);

// ---- Cursor visibility (frame "Cursor.." on page 2).
// Loading step 5: the preview pic_CurrentCursor and its paint behaviour.
void PrepareCursorPreview(FMain& main);
// The Click of cb_Cursor(index): 0 "&Show", 1 "&Hide".
void CursorButtonClick(FMain& main, int index);

}  // namespace orv::utility::windows
