// The inside of a simulated COM port: the serial port driver's per-device state and what it does
// with each request, each byte that arrives from the line and each time-out. One mutex guards the
// state. Requests are completed only after it is released, since completion runs the sender's
// completion routines.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "driver/kernel/io.h"
#include "sim/comport/com_port.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/serial/serial_line.h"

namespace orv::sim {

class SerialPortDevice;

// The port a device object of the serial driver belongs to; null once the port is uninstalled.
SerialPortDevice* PortFromDevice(kernel::DeviceObject* device);

class SerialPortDevice final : public SerialPeer,
                               public std::enable_shared_from_this<SerialPortDevice> {
public:
    SerialPortDevice(Kernel& kernel, SerialLine& line, const ComPortSettings& settings);

    // The port's dispatch routine: every major function arrives here.
    NtStatus Serve(kernel::Request* request);
    void OnByteReceived(uint8_t byte) override;
    // Bytes from the peer without the line's travel time (ComPort::Inject).
    void Inject(const std::vector<uint8_t>& bytes);
    void SetWriteObserver(ComPort::WriteObserver observer);
    // The device is going away: every pending request is cancelled and nothing more is served.
    void Remove();
    // Powered down (D3), the port holds every read, write and device-control request it gets,
    // cancellable, and serves them in order once powered up again (D0).
    void SetPoweredDown(bool down);

    void SetDevice(kernel::DeviceObject* device) { device_ = device; }
    kernel::DeviceObject* Device() const { return device_; }
    SerialLine& Line() const { return line_; }

    // Observation (ComPort).
    bool IsOpen() const;
    uint32_t BaudRate() const;
    kernel::SerialLineControl LineControl() const;
    kernel::SerialTimeouts Timeouts() const;
    kernel::SerialHandflow Handflow() const;
    kernel::SerialQueueSize QueueSize() const;
    bool InStep() const;
    size_t BytesWaiting() const;
    size_t PendingReads() const;
    size_t PendingWrites() const;
    ComPortCounters Counters() const;
    std::vector<ComPortControlRequest> ControlRequests() const;
    void ClearControlRequests();

private:
    // A read or write waiting at the port.
    struct PendingIo {
        kernel::Request* request = nullptr;
        uint64_t id = 0;
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        uint32_t done = 0;    // bytes read, or bytes fully sent
        uint32_t queued = 0;  // write: bytes handed to the line
        bool started = false;
        // Its cancel routine is already running: it is the cancel routine's to complete.
        bool abandoned = false;
        // Read time-outs, fixed when the read becomes the current one.
        bool returnAtOnce = false;       // MAXULONG interval, no total: what is waiting
        bool returnOnFirstByte = false;  // MAXULONG interval and multiplier, a constant
        Time totalDeadline = -1;
        Time interval = 0;
        Time intervalDeadline = -1;
    };
    struct Completion {
        kernel::Request* request;
        NtStatus status;
        uintptr_t information;
    };
    using Completions = std::vector<Completion>;

    static void CancelRoutine(kernel::DeviceObject* device, kernel::Request* request);

    NtStatus Create(kernel::Request* request);
    NtStatus Cleanup(kernel::Request* request);
    NtStatus Close(kernel::Request* request);
    NtStatus Read(kernel::Request* request);
    NtStatus Write(kernel::Request* request);
    NtStatus DeviceControl(kernel::Request* request);
    // Serves one device-control request under the lock; its output length goes to *information.
    NtStatus Control(kernel::Request* request, bool internal, uintptr_t* information,
                     Completions* done);

    // ---- with lock_ held
    // Queues a request that cannot finish now; false when it was cancelled meanwhile (it is then
    // in `done`, completed as cancelled).
    bool Park(std::deque<PendingIo>& queue, PendingIo io, Completions* done);
    // Takes a pending request out of the port for completion, unless its cancel routine owns it.
    void Finish(std::deque<PendingIo>& queue, size_t index, NtStatus status, Completions* done);
    void CancelAll(std::deque<PendingIo>& queue, Completions* done);
    // Index of the current request: the first one that is not abandoned (size() when none).
    static size_t Current(const std::deque<PendingIo>& queue);
    // Moves the reads forward: the current one takes from the receive queue and ends when its
    // length or time-out rule says so, then the next one starts.
    void ServiceReads(Completions* done);
    void StartRead(PendingIo& read);
    void ArmReadTimer(uint64_t id, Time at);
    void OnReadTimer(uint64_t id);
    // Hands the next byte of the current write to the line when the transmitter is free.
    void ServiceWrites();
    void OnByteSent(uint64_t id);
    void OnWriteTimer(uint64_t id);
    void Record(uint32_t code, bool internal, std::vector<uint8_t> input, NtStatus status);
    bool InStepLocked() const;

    static void CompleteAll(const Completions& done);
    // With lock_ held: the held requests that are still the port's (their cancel routine
    // cleared), out of held_.
    void TakeHeld(std::deque<kernel::Request*>* taken);

    Kernel& kernel_;
    SerialLine& line_;
    const bool basicSettingsSupported_;
    const bool directIo_;
    kernel::DeviceObject* device_ = nullptr;

    mutable std::mutex lock_;
    bool removed_ = false;
    bool open_ = false;
    uint32_t baud_;
    kernel::SerialLineControl lineControl_;
    kernel::SerialTimeouts timeouts_{};
    kernel::SerialHandflow handflow_{};
    uint32_t rxFifo_ = 8;
    uint32_t txFifo_ = 14;
    kernel::SerialQueueSize queueSize_{};
    uint32_t errors_ = 0;  // SERIAL_ERROR_* since the last status request
    std::deque<uint8_t> received_;
    std::deque<PendingIo> reads_;
    std::deque<PendingIo> writes_;
    bool poweredDown_ = false;
    std::deque<kernel::Request*> held_;  // requests that came while powered down
    uint64_t nextId_ = 1;
    bool transmitting_ = false;
    ComPortCounters counters_;
    std::deque<ComPortControlRequest> controlLog_;
    ComPort::WriteObserver writeObserver_;
};

}  // namespace orv::sim
