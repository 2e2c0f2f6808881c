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
    BorrowReadRequest(context);
    PurgeReceive(context);
    const uint8_t probe[] = {kCommandLead, kProbeCommand};
    SendBytes(context, probe, sizeof(probe));
    SetReadTimeouts(context, kProbeTimeoutMs);
    // A finger on the frame keeps the controller reporting, and its one transmitter sends the
    // echo between two reports: the bytes before the echo are touch bytes, not the echo.
    uint8_t bytes[kProbeReadLimit];
    uint32_t count = 0;
    bool matched = false;
    NtStatus status = STATUS_SUCCESS;
    while (count < kProbeReadLimit && !matched) {
        uint32_t received = 0;
        status = ReadExact(context, bytes + count, 1, &received);
        if (status != STATUS_SUCCESS || received != 1) {
            break;
        }
        ++count;
        matched =
            count >= 2 && bytes[count - 2] == kCommandLead && bytes[count - 1] == kProbeCommand;
    }
    SetReadTimeouts(context, 0);
    // What came before the echo (all that came, without one) is the parser's, ahead of what the
    // next read brings: handed over while ReadRequest is still borrowed, so that no read can
    // overtake it.
    const uint32_t kept = matched ? count - 2 : count;
    const bool handedOver = HandOverProbeBytes(context, bytes, kept);
    ReturnReadRequest(context);
    if (matched && !handedOver && !AsyncReadOut(context)) {
        IssueRead(context);
    } else if (PortOpen(context)) {
        // Whatever the echo, reading goes on: the reader parses what the probe handed over and
        // issues the next read itself.
        kernel::SetEvent(&context->DataReady);
    }
    ReleaseExchange(context);
    // Two bytes came, whatever they were; fewer: the read's status (STATUS_TIMEOUT, or why it
    // failed).
    return count >= 2 ? STATUS_SUCCESS : status;
}

NtStatus SendCommand(DeviceContext* context, uint8_t code) {
    if (!PortOpen(context)) {
        return STATUS_UNSUCCESSFUL;
    }
    AcquireExchange(context);
    context->PortBusy.Store(1);
    BorrowReadRequest(context);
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
        if (status == STATUS_IO_TIMEOUT || status == STATUS_CANCELLED) {
            break;  // the port itself does not answer, or the reader stops: no more attempts
        }
    }
    SetReadTimeouts(context, 0);
    ReturnReadRequest(context);
    if (acknowledged && code == kStartCommand && !AsyncReadOut(context)) {
        IssueRead(context);
    }
    GenericReleaseRemoveLock(&context->RemoveLock, context->ReadRequest);
    context->PortBusy.Store(0);
    ReleaseExchange(context);
    return status;
}

}  // namespace orv::driver
