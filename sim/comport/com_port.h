// A COM port of the simulated world, as the system's serial port driver presents it to a kernel
// client: the device "\Device\Serial<n-1>" with the link "\DosDevices\COM<n>", opened by one
// client at a time, serving reads, writes and the serial device-control requests, with its host
// end on a SerialLine.
//
// The port starts as the system's serial port driver starts one: 1200 baud, 7 data bits, even
// parity, one stop bit, all time-outs 0, no flow control, a receive queue of 4096 bytes. The line
// carries 8N1 at its own rate, so only a port configured to the line's rate and 8N1 exchanges
// bytes with the peer; out of step, what arrives is a framing error and what is sent is garbage
// the peer never sees as bytes.
//
// A COM number that does not exist is simply one that was never installed: opening "\??\COM<n>"
// then fails with STATUS_OBJECT_NAME_NOT_FOUND. Unplugging is the line's business
// (SerialLine::SetConnected, TouchController::Unplug): the port itself stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/kernel/serial_port.h"
#include "orv/nt_status.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/serial/serial_line.h"

namespace orv::sim {

struct ComPortSettings {
    uint32_t baudRate = 1200;
    kernel::SerialLineControl lineControl{kernel::STOP_BIT_1, 2 /* even */, 7};
    // Receive queue before the client sets one.
    uint32_t inQueueSize = 4096;
    // Whether the port answers the kernel client's basic-settings request; some serial drivers
    // (USB adapters) do not, and the client must then fall back to the ordinary requests.
    bool basicSettings = true;
    // Whether the port transfers reads and writes through MDLs (direct I/O) rather than the
    // system buffer; a request without an MDL is then refused.
    bool directIo = false;
};

struct ComPortCounters {
    uint64_t opens = 0;
    uint64_t opensRefused = 0;  // a second open while the port is open
    uint64_t closes = 0;
    uint64_t reads = 0;   // read requests received
    uint64_t writes = 0;  // write requests received
    uint64_t readsTimedOut = 0;
    uint64_t readsCancelled = 0;
    uint64_t writesCancelled = 0;
    uint64_t bytesReceived = 0;  // arrived from the line while open and in step
    uint64_t bytesSent = 0;      // finished sending on the line
    uint64_t bytesOverrun = 0;   // lost: the receive queue was full
    uint64_t bytesFraming = 0;   // lost: the port's line settings did not match the line's
    uint64_t bytesClosed = 0;    // lost: arrived while nobody had the port open
};

// A device-control or internal device-control request the port served, as it arrived.
struct ComPortControlRequest {
    Time at = 0;
    bool internal = false;
    uint32_t code = 0;
    std::vector<uint8_t> input;
    NtStatus status = 0;
};

class SerialPortDevice;

class ComPort {
public:
    // Creates the port's device object and link, and attaches the port to the host end of
    // `line`. Needs a kernel (the current one) and must be destroyed before it. Null when the
    // device or the link cannot be created (the number is taken, no memory).
    static std::unique_ptr<ComPort> Install(Kernel& kernel, uint32_t number, SerialLine& line,
                                            const ComPortSettings& settings = {});
    // Requests still pending are cancelled, the link and the device are deleted, the line end
    // is let go (unless the port is gone already).
    ~ComPort();

    // The port leaves the system as Plug and Play takes a device away. RequestRemoval: the port
    // disabled; the holders of file objects open on it are asked (query-remove) and may veto,
    // and a file object still open then vetoes it too: the port stays and they are told the
    // removal was cancelled (the removal's status). SurpriseRemove: the hardware is gone (a
    // USB-serial adapter unplugged): pending requests are cancelled, new ones fail. Once gone,
    // the holders are told (remove complete), the port's device and link are deleted and its
    // number is free for a port that arrives (Install, which announces the COM port interface).
    // Run on a simulated thread, or from the host (not from a host event) on a new one.
    NtStatus RequestRemoval();
    void SurpriseRemove();
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    uint32_t number() const { return number_; }
    std::string deviceName() const;  // "\Device\Serial<n-1>"
    std::string linkName() const;    // "\DosDevices\COM<n>"

    // Observation.
    bool open() const;
    uint32_t baudRate() const;
    kernel::SerialLineControl lineControl() const;
    kernel::SerialTimeouts timeouts() const;
    kernel::SerialHandflow handflow() const;
    kernel::SerialQueueSize queueSize() const;
    // Whether baud rate and line control match the line (bytes get across).
    bool inStepWithLine() const;
    // Bytes in the receive queue (what IOCTL_SERIAL_GET_COMMSTATUS reports).
    size_t bytesWaiting() const;
    size_t pendingReads() const;
    size_t pendingWrites() const;
    ComPortCounters counters() const;
    // The most recent device-control requests, oldest first (at most 4096 are kept).
    std::vector<ComPortControlRequest> controlRequests() const;
    void ClearControlRequests();

    // The port's device power state: powered down (D3, as when the system goes to sleep, in
    // whatever order its devices power down) it holds every read, write and device-control
    // request until powered up (D0) or cancelled.
    void SetPoweredDown(bool down);

    // Bytes that arrive now as if they had just crossed the line from the peer, one after the
    // other: the same rules as line bytes (lost while the port is closed or out of step, or when
    // the receive queue is full; counted). Host context or a simulated thread.
    void Inject(const std::vector<uint8_t>& bytes);

    // Told of each write request that brings bytes to the port, with those bytes and the time
    // it arrived, on the sender's thread, before the bytes go out. Null: nobody is told.
    using WriteObserver = std::function<void(Time at, const std::vector<uint8_t>& bytes)>;
    void SetWriteObserver(WriteObserver observer);

private:
    ComPort(uint32_t number, std::shared_ptr<SerialPortDevice> device);
    // Deletes the device and the link; once.
    void Uninstall();
    bool gone_ = false;

    uint32_t number_;
    std::shared_ptr<SerialPortDevice> device_;
};

}  // namespace orv::sim
