// A virtual-clock world with COM3 installed on a serial line, a peer at the line's device end
// that records what it receives, and a kernel client that opens the port by name and sends it
// requests through the layer, as a driver does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "driver/kernel/io.h"
#include "driver/kernel/serial_port.h"
#include "sim/comport/com_port.h"
#include "sim/serial/recording_end.h"

namespace orv::sim::testing {

using Bytes = std::vector<uint8_t>;

// The line's device end, recording what the other end sends.
class DeviceEnd final : public RecordingEnd {
public:
    DeviceEnd(Kernel& kernel, SerialLine& line)
        : RecordingEnd(kernel, line, SerialLine::End::Device) {}
};

// How a request sent asynchronously ended.
struct Outcome {
    // Until the completion routine runs, completed stays false, status stays STATUS_PENDING and at
    // stays -1, so a request still waiting differs from one that ended at time 0.
    bool completed = false;
    NtStatus status = STATUS_PENDING;
    uintptr_t information = 0;
    Time at = -1;
};

// The kernel:: calls run inside RunOnThread. Control waits for its request to end, while StartRead
// and StartWrite may leave theirs pending; a test then moves the clock or sends bytes and looks at
// read_ or write_, which the completion routines fill.
class ComPortTest : public ::testing::Test {
protected:
    static constexpr uint32_t kPort = 3;

    ComPortTest() { Install({}); }
    // The order matters: Release closes the port, which cancels a read still pending, and only
    // then can its request be freed. The request is null if the test never read.
    ~ComPortTest() override {
        Release();
        if (request_ != nullptr) {
            kernel_.RunOnThread("free", [this] { kernel::FreeRequest(request_); });
        }
        port_.reset();
    }

    void Install(const ComPortSettings& settings) {
        // Assignment alone would destroy the old port only after Install had run, so two ports
        // would exist under the same number for a moment.
        port_.reset();
        port_ = ComPort::Install(kernel_, kPort, line_, settings);
        ASSERT_NE(port_, nullptr);
    }

    // Opens "\??\COM3" as a kernel client does.
    NtStatus Open(uint32_t number = kPort) {
        NtStatus status = STATUS_UNSUCCESSFUL;
        kernel_.RunOnThread("open", [&] {
            // Only one character is appended, so number must be 0 to 9: 3 gives u'3'.
            std::u16string name = u"\\??\\COM" + std::u16string(1, char16_t(u'0' + number));
            kernel::UnicodeString counted{static_cast<uint16_t>(name.size() * 2),
                                          static_cast<uint16_t>(name.size() * 2), name.data()};
            kernel::FileObject* file = nullptr;
            kernel::DeviceObject* device = nullptr;
            status = kernel::GetDeviceObjectPointer(
                &counted, kernel::FILE_READ_DATA | kernel::FILE_WRITE_DATA, &file, &device);
            // A failed open leaves file_ and device_ as they were. They hold one open at a time,
            // so call Release before opening again.
            if (NtSuccess(status)) {
                file_ = file;
                device_ = device;
            }
        });
        return status;
    }
    // Drops the reference that Open took, which closes the port. Clearing file_ makes a second
    // call harmless, as when the destructor follows a test that released the port itself.
    void Release() {
        if (file_ == nullptr) {
            return;
        }
        kernel_.RunOnThread("release", [this] { kernel::DereferenceFileObject(file_); });
        file_ = nullptr;
        device_ = nullptr;
    }

    // Opens the port and sets it to the line's 9600 8N1.
    void OpenInStep() {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(Open(), STATUS_SUCCESS);
        const kernel::SerialBaudRate baud{9600};
        const kernel::SerialLineControl line{kernel::STOP_BIT_1, kernel::NO_PARITY, 8};
        // Opening alone does not put the port in step with the line, and bytes arriving out of
        // step count as framing errors, so both settings are made before any data moves.
        ASSERT_EQ(Control(kernel::IOCTL_SERIAL_SET_BAUD_RATE, &baud, sizeof baud), 0);
        ASSERT_EQ(Control(kernel::IOCTL_SERIAL_SET_LINE_CONTROL, &line, sizeof line), 0);
        ASSERT_TRUE(port_->inStepWithLine());
    }

    // A device-control request, sent and waited for on a simulated thread.
    NtStatus Control(uint32_t code, const void* input, uint32_t inputLength, void* output = nullptr,
                     uint32_t outputLength = 0, bool internal = false,
                     uintptr_t* information = nullptr) {
        NtStatus status = STATUS_UNSUCCESSFUL;
        kernel_.RunOnThread("control", [&] {
            kernel::Event event{};
            kernel::InitializeEvent(&event, kernel::EventType::Notification, false);
            kernel::IoStatusBlock io{};
            kernel::Request* request = kernel::BuildDeviceControlRequest(
                code, device_, input, inputLength, output, outputLength, internal, &event, &io);
            kernel::SetRequestFileObject(request, file_);
            status = kernel::CallDriver(device_, request);
            // The event and status block live on this thread's stack, so the lambda must not
            // return while the request is pending.
            if (status == STATUS_PENDING) {
                kernel::WaitForEvent(&event, kernel::kWaitForever);
            }
            // Replaces CallDriver's result, which for a request that had to wait is still
            // STATUS_PENDING.
            status = io.Status;
            if (information != nullptr) {
                *information = io.Information;
            }
        });
        return status;
    }
    // The first three values govern reads, the last two writes. With all of them zero a read has
    // no time-out and waits for its full length.
    NtStatus SetTimeouts(uint32_t interval, uint32_t multiplier, uint32_t constant,
                         uint32_t writeMultiplier = 0, uint32_t writeConstant = 0) {
        const kernel::SerialTimeouts timeouts{interval, multiplier, constant, writeMultiplier,
                                              writeConstant};
        return Control(kernel::IOCTL_SERIAL_SET_TIMEOUTS, &timeouts, sizeof timeouts);
    }
    kernel::SerialStatus CommStatus() {
        kernel::SerialStatus status{};
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
        EXPECT_EQ(Control(kernel::IOCTL_SERIAL_GET_COMMSTATUS, nullptr, 0, &status, sizeof status),
                  STATUS_SUCCESS);
        return status;
    }
    NtStatus Purge(uint32_t mask) {
        return Control(kernel::IOCTL_SERIAL_PURGE, &mask, sizeof mask);
    }

    // Sends a read of `length` bytes in the reused request and returns at once; `read` tells
    // how and when it ended.
    void StartRead(uint32_t length) {
        // Reset before sending, since the read may complete inside CallDriver. The request and
        // buffer are shared by all reads, so the previous read must have ended.
        read_ = {};
        buffer_.assign(length, 0);
        kernel_.RunOnThread("read", [this, length] {
            if (request_ == nullptr) {
                // Allocated at the first read because the stack size comes from device_, which is
                // known only after Open.
                request_ = kernel::AllocateRequest(kernel::DeviceStackSize(device_));
            }
            // Must come before the calls below, as it wipes what they fill in.
            kernel::ReuseRequest(request_, STATUS_SUCCESS);
            kernel::PrepareReadRequest(request_, device_, buffer_.data(), length, 0);
            kernel::SetRequestFileObject(request_, file_);
            // The three flags ask for the call on success, error and cancellation, so read_ is
            // filled however the read ends.
            kernel::SetCompletionRoutine(request_, &ComPortTest::Completed, this, true, true, true);
            kernel::CallDriver(device_, request_);
        });
    }
    // Sends a write and returns at once; `write` tells how and when it ended.
    void StartWrite(const Bytes& bytes) {
        // One write at a time: a second would reset the event and status block that the first
        // still uses.
        write_ = {};
        kernel_.RunOnThread("write", [this, bytes] {
            kernel::InitializeEvent(&writeEvent_, kernel::EventType::Notification, false);
            kernel::Request* request = kernel::BuildSynchronousWrite(
                device_, bytes.data(), static_cast<uint32_t>(bytes.size()), 0, &writeEvent_,
                &writeIo_);
            kernel::SetCompletionRoutine(request, &ComPortTest::WriteCompleted, this, true, true,
                                         true);
            kernel::SetRequestFileObject(request, file_);
            kernel::CallDriver(device_, request);
        });
    }
    // Needs an earlier StartRead, which creates the request.
    void CancelRead() {
        kernel_.RunOnThread("cancel", [this] { kernel::CancelRequest(request_); });
    }
    // Cuts the buffer to the bytes actually read: a read of 10 cancelled after 3 gives 3 bytes,
    // and one still pending gives none.
    Bytes ReadBytes() const {
        return Bytes(buffer_.begin(),
                     buffer_.begin() + static_cast<std::ptrdiff_t>(read_.information));
    }

    Time ByteTime() const { return line_.ByteTime(); }

    // Declaration order counts: the line uses the kernel and the peer uses both, so they are built
    // in this order and destroyed in reverse.
    Kernel kernel_;
    SerialLine line_{kernel_};
    DeviceEnd peer_{kernel_, line_};
    std::unique_ptr<ComPort> port_;
    kernel::FileObject* file_ = nullptr;
    kernel::DeviceObject* device_ = nullptr;
    Outcome read_;
    Outcome write_;

private:
    static NtStatus Completed(kernel::DeviceObject*, kernel::Request* request, void* context) {
        auto* self = static_cast<ComPortTest*>(context);
        self->read_ = {true, kernel::RequestStatus(request), kernel::RequestInformation(request),
                       self->kernel_.Now()};
        // Stops completion here, so the request stays the fixture's to reuse and, in the
        // destructor, to free.
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    static NtStatus WriteCompleted(kernel::DeviceObject*, kernel::Request* request, void* context) {
        auto* self = static_cast<ComPortTest*>(context);
        self->write_ = {true, kernel::RequestStatus(request), kernel::RequestInformation(request),
                        self->kernel_.Now()};
        // Lets completion go on, unlike the read's routine: the write's request is built anew each
        // time and the fixture never frees it.
        return STATUS_SUCCESS;
    }

    kernel::Request* request_ = nullptr;
    // A member because a pending read goes on filling it after StartRead has returned.
    Bytes buffer_;
    kernel::Event writeEvent_{};
    kernel::IoStatusBlock writeIo_{};
};

}  // namespace orv::sim::testing
