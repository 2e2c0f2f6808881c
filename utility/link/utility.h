// The configuration utility's link to the touch controller: its settings store, the driver link
// with its reader thread, the paced command queue, the controller's frames, the connection steps,
// and start-up and shutdown. One object holds the state the main window owns; its procedures are
// spread over one file per job (settings_store.cpp, driver_link.cpp, command_queue.cpp,
// controller_frames.cpp, device_search.cpp, startup.cpp).
//
// Threads: everything runs on the window thread except ReadThreadProc, the reader thread, which
// shares only RecvBuffer (guarded by the hand-shake) and ListenRun with it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "utility/link/link_form.h"
#include "utility/link/monitor_list.h"
#include "utility/link/send_data.h"
#include "utility/link/settings_records.h"
#include "utility/platform/platform.h"

namespace orv::utility {

// gappMode values.
enum : int16_t {
    kModeLinked = 0,
    kModeOpenDriver = 1,
    kModeEnablePort = 2,
    kModeDetectTouch = 3,
    kModeSensorCheck = 6,
    kModeCalibration = 8,
    kModeRetry = 9,
};

// Kinds of StartTimer and KillTimer.
enum : int { kTimerReply = 0, kTimerSend = 1, kTimerSecurity = 2 };

// Window timer ids of the main window.
enum : uintptr_t {
    kTmSendProc = 1,
    kTmRecvProc = 2,
    kTmRecvChk = 3,
    kTmSecuFileProc = 4,
};

inline constexpr char kMainCaption[] = "Orvanta Serial Configuration";
inline constexpr char kMessageName[] = "RXTP50MsgName";
inline constexpr size_t kRecvBufferSize = 2305;
inline constexpr uint32_t kRequestOutputSize = 101;

// What the link tells whoever watches it (the windows, the simulated desktop's trace).
class LinkEvents {
public:
    virtual ~LinkEvents() = default;
    virtual void ModeChanged(int16_t /*mode*/) {}
    virtual void FrameTaken(const std::vector<uint8_t>& /*frame*/) {}
};

// What the windows of the other parts offer the link (each may be left empty).
struct WindowHooks {
    // Makes the program's windows: called once on the window thread when the main window
    // exists, before the link's part of its load.
    std::function<void()> createWindows;
    std::function<bool()> sensorWindowOpen;
    // The sensor window wants its next frame: the range to ask for.
    std::function<bool(int* first, int* last)> querySensorFrameStatus;
    std::function<void(const std::vector<uint8_t>&)> setStatusFrame;
    std::function<void(const std::vector<uint8_t>&)> showSensorDiagnostic;
    std::function<void(const std::vector<uint8_t>&)> updateTouchData;
    std::function<void()> buttonBackToLeft;
    std::function<void()> closeTaskWindows;  // calibration screen and sensor window
    std::function<void()> securityTick;

    // The main window. When it exists, it is created and loaded here (the link's own stand-in
    // load and activation are skipped), and the window procedure hands it the keys, the close
    // requests and the display changes.
    std::function<void(const std::string& commandLine)> createMainWindow;
    std::function<void(int key)> keyDown;
    std::function<void()> closeRequest;
    std::function<void()> displayChanged;
};

class Utility {
public:
    explicit Utility(platform::Platform& system);
    Utility(const Utility&) = delete;
    Utility& operator=(const Utility&) = delete;

    void SetEvents(LinkEvents* events) { events_ = events; }
    WindowHooks hooks;
    LinkForm form;

    // ---- Start-up and shutdown (startup.cpp)
    // The entry procedure: runs on the thread that becomes the window thread and returns when
    // the program ends without a window; a real close ends the process.
    void Main(const std::string& commandLine);
    void NotifyRunningInstance(int keyCode);
    void Start_DriverTalk();
    void Stop_DeviceTalk() { StopListen(); }
    // Ends the process: does not return.
    void AllTerminate();
    void DebugLog(const std::string& text, long code = -1);
    // The part of the main window's load that belongs to the link (settings, lists, link start).
    void LoadMainWindow();
    // A close request from the close box (the real close until the windows take it over).
    void CloseRequest();

    // ---- Settings store (settings_store.cpp)
    long OpenSettingsKey(const std::string& setName, platform::Handle* key);
    void LoadDefaultSettings();
    void LoadDeviceSettings();
    void SaveDefaultSettings();
    void SaveDeviceSettings();
    std::string ReadRegString(platform::RegRoot root, const std::string& path,
                              const std::string& name);
    void WriteDefaultMultiString(const std::string& name, const std::string& joined);
    bool RunKeyWrite(const std::string& name, const std::string& text);
    void RunKeyDelete(const std::string& name, const std::string& keyPath);
    std::string IniRead(const std::string& file, const std::string& section,
                        const std::string& key);
    int EnumRegValues(platform::RegRoot root, const std::string& path,
                      std::vector<std::string>* out);
    // The Run value's text for the options (program path, " /mouse", " /security").
    std::string RunValueText() const;
    // Reads the Run value and sets the auto-launch box.
    void LoadAutoStart();
    // Apply's part: AutoStartFlags from the box, the Run value written or deleted.
    void ApplyAutoStart();
    void WaitMs(uint32_t milliseconds);

    // ---- Driver link (driver_link.cpp)
    bool OpenControlDevice(const std::string& deviceName);
    void CloseControlDevice();
    void Start_WaitEvent();
    void CloseWaitEvents();
    void HookMessages();
    void UnhookMessages();
    intptr_t MainWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void StartListen();
    void StopListen();
    void KillListenThread();
    void Thread_Lock();
    void Thread_UnLock();
    int SendToDevice(int sType, int32_t ioctl, const std::optional<std::vector<uint8_t>>& buffer,
                     bool recvTimerOn);
    void GetRecvedData(intptr_t wParam, intptr_t lParam);
    void CloseDriver();
    bool IsDriverOpen() const { return writeHandle_ != 0; }
    void ReadThreadProc();

    // ---- Command queue and polling (command_queue.cpp)
    void AddToSendList(int32_t iotype, int32_t ioctl, int32_t delay, int32_t size,
                       const std::vector<int32_t>& buff, bool waitRecvTimerOn);
    int SendCommData(const std::optional<SendData>& request);
    void StartTimer(int kind, uint32_t interval, const std::string& tag = "");
    void KillTimer(int kind);
    void SetSendLock(bool value);
    void SendProcTick();
    void RecvProcTick();
    void RecvChkTick();
    void CloseDevice();
    void SetMode(int16_t mode);

    // ---- Controller frames (controller_frames.cpp)
    int RequestInformation(int32_t delay);
    int RequestResolution(int32_t delay);
    int StartTCheckMode(int32_t delay);
    int SendTouchMode(int32_t delay);
    void TCheckOn();
    void TCheckOff(int16_t mode);
    int SendTCheckData(int begin, int end) { return SendTCheckRequest(begin, end, 0); }
    int SendTCheckRequest(int first, int last, int32_t delay);
    int TouchTypeOfModel() const;
    std::string ModelName() const;
    void OnInformationFrame(const std::vector<uint8_t>& frame);
    void OnResolutionFrame(const std::vector<uint8_t>& frame);
    void Set_TouchEnableFrame(int state);
    // ControlOnOff's part that the link owns: the device-dependent controls and the two boxes.
    void ControlOnOff(bool on);

    // ---- Device search and connection (device_search.cpp)
    bool Get_ComPort(std::vector<std::string>* out);
    int GetCurSettedPort();
    bool PortDetect(int port);
    bool TouchDetect(int port);
    void DriverTalk();
    void ClearDeviceList();
    void Search();
    // Fills the COM list (sorted) and selects the record's port.
    void FillComList();

    // ---- State (public: the windows and the tests read it)
    DeviceRecord devices[1];
    AppOptions applied;
    AppOptions working;
    int32_t AppType = 0;
    int16_t mActiveDevice = -1;
    int16_t mCurDevice = 0;
    bool BackgroundMode = false;
    int TouchEnableState = -1;
    MonitorList monitors;
    std::string OsPlatform;
    int32_t OsVersionNumberValue = 0;
    std::string commandLine;

    int16_t gappMode = kModeLinked;  // a fresh integer; the link start sets 1
    bool SendLock = false;
    std::deque<SendData> SendList;
    std::deque<std::vector<uint8_t>> RecvList;
    std::optional<SendData> LastSent;
    int RetryCount = 0;
    uint32_t LastSendTick = 0;
    bool DelayPending = false;
    bool Closing = false;
    bool WideSensorNumbers = false;
    std::string recvChkTag;

    platform::Handle readHandle() const { return readHandle_; }
    platform::Handle writeHandle() const { return writeHandle_; }
    platform::Handle mainWindow() const { return mainWindow_; }
    bool readerRunning() const { return reader_ != 0; }

    platform::Platform& system() { return sys_; }

private:
    DeviceRecord& Active();
    bool TimerRunning(uintptr_t id) const;

    platform::Platform& sys_;
    LinkEvents* events_ = nullptr;

    // Driver link.
    // Closed by the reader on its way out, read by the window thread.
    std::atomic<platform::Handle> readHandle_{0};
    std::atomic<platform::Handle> writeHandle_{0};
    platform::Handle readEvent_ = 0;
    platform::Handle messageEvent_ = 0;
    std::vector<uint8_t> RecvBuffer = std::vector<uint8_t>(kRecvBufferSize, 0);
    std::atomic<bool> ListenRun{false};
    platform::Handle mainWindow_ = 0;
    uint32_t messageNumber_ = 0;
    platform::WindowProc ownProc_;
    bool readerObject_ = false;
    platform::Handle reader_ = 0;
    uint32_t readerId_ = 0;

    // Running window timers and their intervals.
    uint32_t sendInterval_ = 0;
    uint32_t recvChkInterval_ = 0;
    uint32_t secuInterval_ = 0;
};

}  // namespace orv::utility
