// Command exchanges with the controller: the probe and the start and stop commands.
#include "driver/core/serial_channel.h"
#include "driver/core/serial_channel_internal.h"
#include "driver/kernel/support_library.h"

namespace orv::driver {

namespace {

// How long the controller has to answer, from the command's last byte on.
constexpr uint32_t kProbeTimeoutMs = 60;
constexpr uint32_t kCommandTimeoutMs = 100;
// A controller that never answers costs a command about 3 x 100 = 300 ms, and the exchange is held
// for all of it.
constexpr int kCommandAttempts = 3;

}  // namespace

NtStatus ProbeController(DeviceContext* context, int32_t n) {
    // A command exchange is running: the probe stays out of it.
    if (context->PortBusy.Load() != 0) {
        return STATUS_UNSUCCESSFUL;
    }
    AcquireExchange(context);
    // Only a port with another number is closed. With Port 3 open, n = 3 keeps it and skips the
    // open below; n = 5 closes it and opens 5.
    if (n != context->Settings.Port.Load() && PortOpen(context)) {
        ReleasePortLocked(context);
    }
    if (!PortOpen(context)) {
        const NtStatus opened = OpenPortLocked(context, n);
        if (!NtSuccess(opened)) {
            ReleaseExchange(context);
            WakeReaderIfNoPort(context);
            return opened;
        }
    }
    if (!BorrowReadRequest(context)) {
        ReleaseExchange(context);
        return STATUS_DEVICE_BUSY;
    }
    // Bytes still waiting from before the probe would otherwise be read as the start of the echo.
    PurgeReceive(context);
    const uint8_t probe[] = {kCommandLead, kProbeCommand};
    SendBytes(context, probe, sizeof(probe));
    SetReadTimeouts(context, kProbeTimeoutMs);
    uint8_t echo[2] = {0, 0};
    uint32_t received = 0;
    const NtStatus status = ReadExact(context, echo, sizeof(echo), &received);
    const bool matched = status == STATUS_SUCCESS && received == sizeof(echo) &&
                         echo[0] == kCommandLead && echo[1] == kProbeCommand;
    SetReadTimeouts(context, 0);
    // The order matters: IssueRead sends nothing while ReadRequest is borrowed, and the
    // asynchronous read must not go out under the probe's time-out.
    ReturnReadRequest(context);
    if (matched && !AsyncReadOut(context)) {
        IssueRead(context);
    }
    ReleaseExchange(context);
    return status;
}

// Sends the two-byte command and waits for three bytes: the lead, the same code and the
// acknowledgement. Each early return undoes, in reverse order, what was taken up to that point.
NtStatus SendCommand(DeviceContext* context, uint8_t code) {
    if (!PortOpen(context)) {
        return STATUS_UNSUCCESSFUL;
    }
    AcquireExchange(context);
    // While this is set, ProbeController returns at once instead of waiting for the exchange.
    context->PortBusy.Store(1);
    if (!BorrowReadRequest(context)) {
        context->PortBusy.Store(0);
        ReleaseExchange(context);
        return STATUS_DEVICE_BUSY;
    }
    // Holds off the device's removal during the exchange. ReadRequest is the tag, so the release
    // below must name it too.
    NtStatus status = GenericAcquireRemoveLock(&context->RemoveLock, context->ReadRequest);
    if (!NtSuccess(status)) {
        ReturnReadRequest(context);
        context->PortBusy.Store(0);
        ReleaseExchange(context);
        return status;
    }
    PurgeReceive(context);
    SetReadTimeouts(context, kCommandTimeoutMs);
    const uint8_t command[] = {kCommandLead, code};
    bool acknowledged = false;
    // A refusal is retried just like silence, and status is that of the last attempt: a time-out
    // followed by an acknowledgement ends the loop with STATUS_SUCCESS.
    for (int attempt = 0; attempt < kCommandAttempts && !acknowledged; ++attempt) {
        SendBytes(context, command, sizeof(command));
        uint8_t answer[3] = {0, 0, 0};
        uint32_t received = 0;
        status = ReadExact(context, answer, sizeof(answer), &received);
        acknowledged = status == STATUS_SUCCESS && received == sizeof(answer) &&
                       answer[0] == kCommandLead && answer[1] == code &&
                       answer[2] == kAcknowledgement;
        if (status == STATUS_SUCCESS && !acknowledged) {
            // Three bytes came, but not the acknowledgement: the controller refused.
            status = STATUS_UNSUCCESSFUL;
        }
    }
    SetReadTimeouts(context, 0);
    ReturnReadRequest(context);
    // BorrowReadRequest cancelled the asynchronous read. Only an acknowledged start sends it out
    // again; after other codes or a failure it stays back.
    if (acknowledged && code == kStartCommand && !AsyncReadOut(context)) {
        IssueRead(context);
    }
    GenericReleaseRemoveLock(&context->RemoveLock, context->ReadRequest);
    context->PortBusy.Store(0);
    ReleaseExchange(context);
    return status;
}

}  // namespace orv::driver
