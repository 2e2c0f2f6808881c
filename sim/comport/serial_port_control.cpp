// The serial device-control requests, and the internal ones a kernel client uses.
#include <cstring>

#include "driver/kernel/requests.h"
#include "driver/kernel/serial_port.h"
#include "sim/comport/serial_port_device.h"

namespace orv::sim {

namespace {

using namespace kernel;

constexpr uint8_t STOP_BITS_1_5 = 1;
constexpr uint8_t STOP_BITS_2 = 2;
constexpr uint8_t SPACE_PARITY = 4;
// Bounds what a client may set by request; the rate given to the constructor is taken without this
// check.
constexpr uint32_t kHighestBaud = 115200;

// Bits of the flow-control fields that the serial port interface reserves.
constexpr uint32_t SERIAL_CONTROL_INVALID = 0x7FFFFF84;
constexpr uint32_t SERIAL_FLOW_INVALID = 0x7FFFFF20;
// A two-bit field: SET_HANDFLOW accepts the values 0 to 2 in it and refuses 3.
constexpr uint32_t SERIAL_DTR_MASK = 0x3;
constexpr uint32_t SERIAL_PURGE_ALL =
    SERIAL_PURGE_TXABORT | SERIAL_PURGE_RXABORT | SERIAL_PURGE_TXCLEAR | SERIAL_PURGE_RXCLEAR;

// Copies the request's input into `value` when it holds one.
template <typename T>
bool Input(Request* request, T* value) {
    // Input longer than T is accepted and its tail ignored; shorter input leaves `value`
    // untouched, so callers can refuse it before changing any setting.
    if (RequestInputLength(request) < sizeof(T) || RequestInputBuffer(request) == nullptr) {
        return false;
    }
    std::memcpy(value, RequestInputBuffer(request), sizeof(T));
    return true;
}

// Writes `value` as the request's output when it has room; its length goes to *information.
template <typename T>
bool Output(Request* request, const T& value, uintptr_t* information) {
    // On failure neither the buffer nor *information is touched, so a refused request reports a
    // length of 0.
    if (RequestOutputLength(request) < sizeof(T) || RequestOutputBuffer(request) == nullptr) {
        return false;
    }
    std::memcpy(RequestOutputBuffer(request), &value, sizeof(T));
    *information = sizeof(T);
    return true;
}

// Works on the interface's codes, not on counts: StopBits 0, 1 and 2 stand for one, one and a half
// and two. So {StopBits 1, WordLength 8} fails at the second test, {2, 5} at the last, while {2,
// 8} and {1, 5} pass.
bool ValidLineControl(const SerialLineControl& control) {
    if (control.WordLength < 5 || control.WordLength > 8 || control.Parity > SPACE_PARITY ||
        control.StopBits > STOP_BITS_2) {
        return false;
    }
    // One and a half stop bits go only with five data bits, two stop bits never do.
    if (control.StopBits == STOP_BITS_1_5 && control.WordLength != 5) {
        return false;
    }
    return !(control.StopBits == STOP_BITS_2 && control.WordLength == 5);
}

}  // namespace

// Runs the request through Control under the lock, logs it, and completes it after the lock is let
// go. Control decides the status but completes nothing itself; requests that a purge ends come
// back in `done`. The request must not be touched after CompleteRequest, which is why the status
// is kept in a local.
NtStatus SerialPortDevice::DeviceControl(Request* request) {
    const bool internal = RequestMajorFunction(request) == IRP_MJ_INTERNAL_DEVICE_CONTROL;
    uintptr_t information = 0;
    Completions done;
    NtStatus status = STATUS_SUCCESS;
    // Input and output share the system buffer: keep the input as it arrived.
    std::vector<uint8_t> input;
    if (const auto* bytes = static_cast<const uint8_t*>(RequestInputBuffer(request))) {
        input.assign(bytes, bytes + RequestInputLength(request));
    }
    {
        // One hold of the lock covers both the effect and the log entry, so the log's order is the
        // order in which requests took effect. Refused requests are logged too, including those
        // that reach a removed port.
        std::lock_guard<std::mutex> held(lock_);
        status = removed_ ? STATUS_NO_SUCH_DEVICE : Control(request, internal, &information, &done);
        Record(RequestControlCode(request), internal, std::move(input), status);
    }
    // Reads and writes ended by a purge complete before the purge request itself, so its sender
    // finds them finished when the purge returns.
    CompleteAll(done);
    CompleteRequest(request, status, NtSuccess(status) ? information : 0);
    return status;
}

// Called with lock_ held. Each setting is checked in full before it is stored, so a refused
// request leaves the port as it was.
NtStatus SerialPortDevice::Control(Request* request, bool internal, uintptr_t* information,
                                   Completions* done) {
    const uint32_t code = RequestControlCode(request);
    if (internal) {
        switch (code) {
            case IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS: {
                if (!basicSettingsSupported_) {
                    return STATUS_INVALID_PARAMETER;
                }
                // The old settings are written out before anything changes. If the client's buffer
                // is too small the port keeps its settings, and the client has not lost the values
                // it needs for the later restore.
                const SerialBasicSettings previous{timeouts_, handflow_, rxFifo_, txFifo_};
                if (!Output(request, previous, information)) {
                    return STATUS_BUFFER_TOO_SMALL;
                }
                // What a client in the kernel needs: no time-outs, no flow control, the FIFOs
                // interrupting at every character.
                timeouts_ = {};
                // Just the two flag words are cleared; XonLimit and XoffLimit keep their values.
                handflow_.ControlHandShake = 0;
                handflow_.FlowReplace = 0;
                rxFifo_ = 1;
                txFifo_ = 1;
                return STATUS_SUCCESS;
            }
            case IOCTL_SERIAL_INTERNAL_RESTORE_SETTINGS: {
                SerialBasicSettings settings{};
                if (!basicSettingsSupported_) {
                    return STATUS_INVALID_PARAMETER;
                }
                // Expects the same structure that the basic-settings request handed out.
                if (!Input(request, &settings)) {
                    return STATUS_BUFFER_TOO_SMALL;
                }
                timeouts_ = settings.Timeouts;
                handflow_ = settings.HandFlow;
                rxFifo_ = settings.RxFifo;
                txFifo_ = settings.TxFifo;
                return STATUS_SUCCESS;
            }
            default:
                return STATUS_INVALID_PARAMETER;
        }
    }
    switch (code) {
        case IOCTL_SERIAL_SET_BAUD_RATE: {
            SerialBaudRate rate{};
            if (!Input(request, &rate)) {
                return STATUS_BUFFER_TOO_SMALL;
            }
            // Any rate in the range passes, standard or not: 12345 is accepted, 0 and 115201 are
            // refused.
            if (rate.BaudRate == 0 || rate.BaudRate > kHighestBaud) {
                return STATUS_INVALID_PARAMETER;
            }
            // Applies from the next character on: ServiceWrites works out the sending time per
            // character, so one already going out keeps its old time.
            baud_ = rate.BaudRate;
            return STATUS_SUCCESS;
        }
        case IOCTL_SERIAL_GET_BAUD_RATE:
            return Output(request, SerialBaudRate{baud_}, information) ? STATUS_SUCCESS
                                                                       : STATUS_BUFFER_TOO_SMALL;
        case IOCTL_SERIAL_SET_LINE_CONTROL: {
            SerialLineControl control{};
            if (!Input(request, &control)) {
                return STATUS_BUFFER_TOO_SMALL;
            }
            if (!ValidLineControl(control)) {
                return STATUS_INVALID_PARAMETER;
            }
            lineControl_ = control;
            return STATUS_SUCCESS;
        }
        case IOCTL_SERIAL_GET_LINE_CONTROL:
            return Output(request, lineControl_, information) ? STATUS_SUCCESS
                                                              : STATUS_BUFFER_TOO_SMALL;
        case IOCTL_SERIAL_SET_TIMEOUTS: {
            SerialTimeouts timeouts{};
            if (!Input(request, &timeouts)) {
                return STATUS_BUFFER_TOO_SMALL;
            }
            // "Wait for ever for the first character, then return" is not a rule a port has.
            if (timeouts.ReadIntervalTimeout == kMaxUlong &&
                timeouts.ReadTotalTimeoutMultiplier == kMaxUlong &&
                timeouts.ReadTotalTimeoutConstant == kMaxUlong) {
                // With a constant of 500 instead of the maximum the same request passes, and
                // StartRead then ends a read at its first bytes or after 500 ms.
                return STATUS_INVALID_PARAMETER;
            }
            // A read already waiting keeps the rules it started with.
            timeouts_ = timeouts;
            return STATUS_SUCCESS;
        }
        case IOCTL_SERIAL_GET_TIMEOUTS:
            return Output(request, timeouts_, information) ? STATUS_SUCCESS
                                                           : STATUS_BUFFER_TOO_SMALL;
        case IOCTL_SERIAL_SET_HANDFLOW: {
            SerialHandflow handflow{};
            if (!Input(request, &handflow)) {
                return STATUS_BUFFER_TOO_SMALL;
            }
            // The limits are tested for negative values before the cast to unsigned. They may
            // equal the receive queue size but not exceed it: with 4096, a limit of 4096 passes
            // and 4097 does not.
            if ((handflow.ControlHandShake & SERIAL_CONTROL_INVALID) != 0 ||
                (handflow.FlowReplace & SERIAL_FLOW_INVALID) != 0 ||
                (handflow.ControlHandShake & SERIAL_DTR_MASK) == SERIAL_DTR_MASK ||
                handflow.XonLimit < 0 || handflow.XoffLimit < 0 ||
                static_cast<uint32_t>(handflow.XonLimit) > queueSize_.InSize ||
                static_cast<uint32_t>(handflow.XoffLimit) > queueSize_.InSize) {
                return STATUS_INVALID_PARAMETER;
            }
            // Recorded only: the controller holds the modem lines up and never sends XOFF, so
            // no setting ever holds the transmitter back.
            handflow_ = handflow;
            return STATUS_SUCCESS;
        }
        case IOCTL_SERIAL_GET_HANDFLOW:
            return Output(request, handflow_, information) ? STATUS_SUCCESS
                                                           : STATUS_BUFFER_TOO_SMALL;
        case IOCTL_SERIAL_SET_QUEUE_SIZE: {
            SerialQueueSize size{};
            if (!Input(request, &size)) {
                return STATUS_BUFFER_TOO_SMALL;
            }
            // A queue of size 0 would lose every byte that finds no read waiting. Shrinking is
            // allowed: with 10 bytes waiting and a new size of 4, the 10 stay readable, and
            // further bytes for the queue are lost until fewer than 4 remain.
            if (size.InSize == 0) {
                return STATUS_INVALID_PARAMETER;
            }
            // Bytes already waiting stay; the new size bounds what arrives from now on.
            queueSize_ = size;
            return STATUS_SUCCESS;
        }
        case IOCTL_SERIAL_PURGE: {
            uint32_t mask = 0;
            if (!Input(request, &mask)) {
                return STATUS_BUFFER_TOO_SMALL;
            }
            // An unknown bit refuses the whole request before any part of the purge is done.
            if (mask == 0 || (mask & ~SERIAL_PURGE_ALL) != 0) {
                return STATUS_INVALID_PARAMETER;
            }
            if ((mask & SERIAL_PURGE_TXABORT) != 0) {
                // A character already on its way still runs out its time; transmitting_ stays set
                // until OnByteSent, so a write that follows waits for it.
                CancelAll(writes_, done);
            }
            if ((mask & SERIAL_PURGE_RXABORT) != 0) {
                // Bytes already copied into an aborted read are reported with its cancelled
                // status; they do not go back to the receive queue.
                CancelAll(reads_, done);
            }
            if ((mask & SERIAL_PURGE_RXCLEAR) != 0) {
                received_.clear();
            }
            // SERIAL_PURGE_TXCLEAR: writes are sent straight from their requests; there is no
            // transmit buffer to clear.
            return STATUS_SUCCESS;
        }
        case IOCTL_SERIAL_GET_COMMSTATUS: {
            SerialStatus status{};
            status.Errors = errors_;
            status.AmountInInQueue = static_cast<uint32_t>(received_.size());
            for (const PendingIo& write : writes_) {
                // Counts what has not finished sending, so the character now going out is
                // included: a 10-byte write with 3 bytes done adds 7.
                status.AmountInOutQueue += write.length - write.done;
            }
            if (!Output(request, status, information)) {
                return STATUS_BUFFER_TOO_SMALL;
            }
            // Reading the status clears the errors, but not before the output has been delivered;
            // a request with too small a buffer leaves them for the next one.
            errors_ = 0;
            return STATUS_SUCCESS;
        }
        default:
            return STATUS_INVALID_PARAMETER;
    }
}

// Called with lock_ held, which also guards the log.
void SerialPortDevice::Record(uint32_t code, bool internal, std::vector<uint8_t> input,
                              NtStatus status) {
    constexpr size_t kKept = 4096;
    ComPortControlRequest entry;
    entry.at = kernel_.Now();
    entry.internal = internal;
    entry.code = code;
    entry.input = std::move(input);
    entry.status = status;
    controlLog_.push_back(std::move(entry));
    // Trimmed after the push, so entry 4097 pushes out the first one and the log never stays above
    // kKept.
    if (controlLog_.size() > kKept) {
        controlLog_.pop_front();
    }
}

}  // namespace orv::sim
