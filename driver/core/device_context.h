// The per-device state of the driver's port device (one DeviceContext per port device, zeroed
// when the device is created), and the few driver-wide values.
#pragma once

#include <stdint.h>

#include "driver/kernel/interlocked.h"
#include "driver/kernel/io.h"
#include "driver/kernel/kernel.h"
#include "driver/kernel/mouse_class.h"
#include "driver/kernel/serial_port.h"
#include "driver/kernel/strings.h"
#include "driver/kernel/support_library.h"
#include "orv/controller_protocol.h"

namespace orv::driver {

using kernel::AtomicWord;

// Room for the frame being collected: a sensor status reply ('$') of up to 2047 sensors, more
// than any frame has, and every 0x22 reply. A frame announcing more is dropped (see ParseInput).
inline constexpr uint32_t kFrameBufferSize = 3 * 2048;

// The priority of the driver's threads (reader, smoothing, output): the lowest real-time one, so
// that touches are handled before the programs they move the pointer for.
inline constexpr int32_t kDeviceThreadPriority = 16;

// Bytes a probe reads at most while it looks for its echo: the rest of a touch report on the line
// when it was sent and a whole one besides, with room to spare.
inline constexpr uint32_t kProbeReadLimit = 32;

enum ParserState : uint16_t { Idle = 0, Count = 1, KindByte = 2, Body = 3 };

// What the touch under way has become at the mouse.
enum TouchState : uint32_t {
    TouchIdle = 0,     // no touch is known to be under way
    TouchPressed,      // its press went to the mouse class
    TouchHeldBack,     // scroll mode: its press waits until the touch shows a tap or a scroll
    TouchScrolling,    // scroll mode: it scrolls and holds no button
    TouchLongPressed,  // its long press made a right click
    TouchEnded,        // the driver released its button itself: the rest only moves the pointer
};

// Values read from `Ser001\Default` and `Ser001\Mode1`. Each is a 32-bit word that a reload may
// replace while the touch path reads it, so each is read once per decision.
struct DriverSettings {
    // Ser001\Default
    AtomicWord<int32_t> DblHeight;
    AtomicWord<int32_t> DblTime;
    AtomicWord<int32_t> DblWidth;
    AtomicWord<int32_t> DisplayDevice;
    AtomicWord<int32_t> Mode;
    AtomicWord<int32_t> Port;
    AtomicWord<int32_t> RBtnKey;
    AtomicWord<int32_t> Rotation;
    AtomicWord<int32_t> Sound;
    AtomicWord<int32_t> SoundFrequency;
    AtomicWord<int32_t> SoundDuration;
    AtomicWord<int32_t> LogonSecurity;
    AtomicWord<int32_t> Scroll;
    AtomicWord<int32_t> LongP_RClick;
    AtomicWord<int32_t> LongP_Time;
    AtomicWord<int32_t> LongP_Area;
    // Ser001\Mode1
    AtomicWord<int32_t> CalibX0;
    AtomicWord<int32_t> CalibX1;
    AtomicWord<int32_t> CalibY0;
    AtomicWord<int32_t> CalibY1;
    AtomicWord<int32_t> OffsetX;
    AtomicWord<int32_t> OffsetY;
    AtomicWord<int32_t> ScrMaxResX;
    AtomicWord<int32_t> ScrMaxResY;
    AtomicWord<int32_t> TouchMode;
    AtomicWord<int32_t> uOffsetX;
    AtomicWord<int32_t> uOffsetY;
};

// One entry of the smoothing and output queues.
struct TouchEvent {
    uint32_t Kind;  // 0xC0, 0xC1 or 0xC2 in the low byte
    int32_t X;
    int32_t Y;
    uint64_t Time;
};

// A queue of the driver: a list with its own spin lock.
struct LockedQueue {
    kernel::ListEntry Head;
    kernel::SpinLock Lock;
};

struct QueueNode;

// A queue of touch events: a list with its own spin lock, and, under the same lock, the blocks of
// the events taken from it, kept for the next ones (chained through their forward links).
struct TouchEventQueue {
    kernel::ListEntry Head;
    kernel::SpinLock Lock;
    QueueNode* KeptBlocks;
    uint32_t KeptCount;
};

// A system thread of the port device and its stop event.
struct DeviceThread {
    kernel::Thread* Object;
    kernel::Event Stop;
};

struct DeviceContext {
    // ---- frame decoding
    uint16_t ParseState;
    uint32_t ExpectedLength;
    uint32_t CollectedLength;
    uint8_t FrameBuffer[kFrameBufferSize];
    // First bytes of the last command written to the controller through the command path.
    AtomicWord<uint8_t> LastCommand[8];

    DriverSettings Settings;

    // ---- flags shared with the control interface and the serial channel
    AtomicWord<int32_t> CalibrationMode;
    AtomicWord<int32_t> PortBusy;

    // ---- mouse class connection and reports
    kernel::DeviceObject* ClassDevice;
    AtomicWord<kernel::MouseServiceCallback> ClassService;
    kernel::MouseAttributes PortAttributes;
    kernel::MouseInputData InputRecord;
    kernel::SpinLock ReportLock;  // held from filling InputRecord to the end of the class call
    AtomicWord<int32_t> LastReportedX;
    AtomicWord<int32_t> LastReportedY;
    AtomicWord<int32_t> ButtonMode;
    AtomicWord<int32_t> LongPressArmed;
    // The button this device holds down at the class: the flag of the last press the class took
    // (MOUSE_LEFT_BUTTON_DOWN or MOUSE_RIGHT_BUTTON_DOWN), 0 once it has taken a release.
    AtomicWord<uint16_t> HeldButton;
    // Under ReportLock: the touch under way (a TouchState), where its held-back press went down,
    // and the wheel's account in scroll mode: the y scrolled for so far and the hundredths of a
    // wheel unit not yet sent.
    uint32_t TouchState;
    int32_t HeldBackX;
    int32_t HeldBackY;
    int32_t ScrollY;
    int32_t ScrollRemainder;
    AtomicWord<int32_t> PressRawX;
    AtomicWord<int32_t> PressRawY;
    AtomicWord<int32_t> PressX;
    AtomicWord<int32_t> PressY;
    kernel::Timer ReleaseTimer;    // touch mode 6: the release 10 ms after a press
    kernel::Timer LongPressTimer;  // long-press right click
    kernel::Timer LineWatchTimer;  // a touch that has stopped reporting: its line is lost

    // ---- motion smoothing
    TouchEventQueue SmoothingQueue;
    TouchEventQueue OutputQueue;
    DeviceThread SmoothingThread;
    DeviceThread OutputThread;

    // ---- frames for the utility
    LockedQueue UtilityQueue;

    // ---- serial channel: the COM port this device reads the controller from
    kernel::DeviceObject* PortDevice;  // the COM port's device object; null when no port is open
    kernel::FileObject* PortFile;      // holds the COM port open
    kernel::Request* ReadRequest;      // reused for every read of the port
    int8_t ReadRequestStackSize;       // its stack locations
    uint8_t ReadBuffer[256];
    uint32_t ReadLength;
    // Guards the read's state: ReadInProgress, ReaderRunning, the changes of CalibrationMode (so
    // that a read is sized for the mode it runs in), ReadRequestBorrowed, the read's hand-shake
    // with its cancellers (ReadSent, ReadCancelWanted, ReadCancels), what the last read brought
    // (ReadTransferred, ReadUnparsed) and the bytes a probe kept (ProbeBytes, ProbeByteCount).
    kernel::SpinLock ReadStateLock;
    int32_t ReadInProgress;
    int32_t ReaderRunning;
    kernel::Event DataReady;
    kernel::Event ReaderStop;
    kernel::Thread* ReaderThread;
    // Command exchanges share ReadRequest and the port's time-outs: one at a time. A
    // synchronization event, signalled while no exchange runs.
    kernel::Event ExchangeLock;
    // Set (under ReadStateLock) while a command exchange or a port release uses ReadRequest for
    // its own reads: no asynchronous read may start with it meanwhile.
    int32_t ReadRequestBorrowed;
    // The hand-shake between the asynchronous read and its cancellers, under ReadStateLock.
    // ReadSent: the read has been handed to the port (before that it cannot be cancelled, and
    // ReadCancelWanted makes IssueRead give it up instead). ReadCancels: cancels under way;
    // ReadRequest is neither reused nor freed until they are done. ReadIdle (notification) is
    // signalled while no read is out and no cancel is under way.
    int32_t ReadSent;
    int32_t ReadCancelWanted;
    int32_t ReadCancels;
    kernel::Event ReadIdle;
    // A request to the port had to be cancelled for taking too long (the port is powered down
    // or gone): the rest of the exchange gives up at once. Cleared with each new exchange.
    AtomicWord<int32_t> PortStalled;
    uint32_t ExchangeReadTimeoutMs;  // the read time-out the exchange running has set
    // The device came back to D0: the reader thread sends the start command again.
    AtomicWord<int32_t> ResumePending;
    // The COM port's going away and coming back: the registration for the open port's removal,
    // the one for COM ports that arrive, whether the port went away (the reader then waits for
    // a port to arrive instead of counting attempts; set by the removal, cleared only when a
    // port is opened), and PortArrived (notification) to wake it.
    kernel::Notification* PortNotification;
    kernel::Notification* ArrivalNotification;
    AtomicWord<int32_t> PortAwaited;
    kernel::Event PortArrived;
    // What the last asynchronous read brought, set by its completion (under ReadStateLock): the
    // bytes it transferred, and whether the reader thread has yet to hand them to the parser.
    // ReadBuffer is the reader's until then, so no new read may fill it.
    uint32_t ReadTransferred;
    int32_t ReadUnparsed;
    // Bytes a probe read while it looked for its echo (touch reports that were on the line), for
    // the reader thread to parse after ReadBuffer's and before any later read's; under
    // ReadStateLock. No read is issued while some wait.
    uint8_t ProbeBytes[2 * kProbeReadLimit];
    uint32_t ProbeByteCount;

    // ---- control interface
    AtomicWord<int32_t> OpenCount;
    AtomicWord<int32_t> ParkedCount;
    AtomicWord<int32_t> ForwardGate;
    kernel::Request* ParkedRequest;  // the support library's slot for one parked request
    kernel::SpinLock CancelLock;

    // ---- the device in the system
    kernel::DeviceObject* Self;  // this port device
    kernel::DeviceObject* LowerDevice;
    kernel::DeviceObject* PhysicalDevice;
    kernel::GenericRemoveLock RemoveLock;
    kernel::GenericExtension* Generic;  // the support library's extension, after this context
    // Whether this device holds its request for a 1 ms timer resolution (from start to stop).
    AtomicWord<int32_t> TimerResolutionHeld;
};

// Values that belong to the driver as a whole rather than to one port device.
struct DriverGlobals {
    AtomicWord<int32_t> TouchEnabled;
    AtomicWord<uint16_t> LastPressFlags;
    AtomicWord<uint16_t> ReconnectFailures;
    kernel::DriverObject* Driver;  // this driver's object (Plug and Play notifications name it)
    kernel::DeviceObject* ControlDevice;
    // The port device last added successfully, and its context; null before the first add and
    // after the removal. Requests to the control device are served with this context.
    AtomicWord<DeviceContext*> PortContext;
    kernel::SpinLock PortContextLock;    // held while a request takes the port device's remove lock
    kernel::UnicodeString RegistryPath;  // private copy, zero-terminated, paged memory
};

// Zero when the driver loads.
extern DriverGlobals g_Driver;

}  // namespace orv::driver
