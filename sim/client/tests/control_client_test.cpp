/*
 * Runs the client against a miniature driver and checks both what the caller sees and which
 * requests reach the driver, in order. TestDriver creates a device, logs creates, cleanups, closes
 * and cancels, and parks one read until Deliver or a cancel ends it. Its log and parked slot are
 * static and shared by the tests, so the fixture reloads the driver before each one. Tests call
 * Take to empty the log between steps, and Deliver stands in for data arriving from the device.
 */
#include "sim/client/control_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/kernel/io.h"
#include "driver/kernel/requests.h"
#include "sim/kernel/sim_kernel.h"

namespace orv::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;
using namespace kernel;  // NOLINT: the request names read as the system's

constexpr uint32_t kEcho = 0x222000;       // output := input
constexpr uint32_t kFailWith = 0x222004;   // completes with the 4-byte status given
constexpr uint32_t kEchoLater = 0x222008;  // pends, echoes 10 ms later

// A control device "\Device\Orvanta003" that only SYSTEM and administrators may open, with one
// parked read at a time that a cancel ends.
struct TestDriver {
    // Static because the dispatch routines are static functions and get no test object to keep
    // state in.
    static inline Log log;
    static inline Request* parked = nullptr;

    static void Load() {
        log.clear();
        parked = nullptr;
        DriverObject* driver = CreateDriverObject("\\Driver\\ClientTest");
        for (uint8_t major : {IRP_MJ_CREATE, IRP_MJ_CLOSE, IRP_MJ_CLEANUP}) {
            SetDispatchRoutine(driver, major, &Open);
        }
        SetDispatchRoutine(driver, IRP_MJ_DEVICE_CONTROL, &Control);
        SetDispatchRoutine(driver, IRP_MJ_READ, &Read);
        // Creation runs on a simulated thread. A failed ASSERT leaves just this lambda, not Load.
        Kernel::Current().RunOnThread("load", [driver] {
            UnicodeString name = LiteralString(u"\\Device\\Orvanta003");
            UnicodeString link = LiteralString(u"\\DosDevices\\Orvanta003");
            DeviceObject* device = nullptr;
            ASSERT_EQ(CreateDevice(driver, 0, &name, FILE_DEVICE_UNKNOWN, FILE_DEVICE_SECURE_OPEN,
                                   DeviceAccess::SystemAndAdministrators, &device),
                      STATUS_SUCCESS);
            // Sets buffered I/O and clears the initializing flag; Windows refuses opens of a
            // device while that flag is set.
            SetDeviceFlags(device, DO_BUFFERED_IO, DO_DEVICE_INITIALIZING);
            ASSERT_EQ(CreateSymbolicLink(&link, &name), STATUS_SUCCESS);
        });
    }

    static NtStatus Open(DeviceObject*, Request* request) {
        // Read before the request is completed, because a completed request no longer belongs to
        // the driver.
        const uint8_t major = RequestMajorFunction(request);
        log.push_back(major == IRP_MJ_CREATE  ? "create"
                      : major == IRP_MJ_CLOSE ? "close"
                                              : "cleanup");
        CompleteRequest(request, STATUS_SUCCESS, 0);
        return STATUS_SUCCESS;
    }

    static NtStatus Control(DeviceObject*, Request* request) {
        const uint32_t in = RequestInputLength(request);
        NtStatus status = STATUS_SUCCESS;
        uintptr_t bytes = 0;
        switch (RequestControlCode(request)) {
            case kEcho:
                // One buffer: the output overwrites the input in place.
                bytes = std::min(in, RequestOutputLength(request));
                break;
            case kFailWith:
                // Copies the first four input bytes as the status, so a caller must send at least
                // four.
                std::memcpy(&status, RequestInputBuffer(request), sizeof(status));
                // Reports four bytes even with an error, which lets a test show that the client
                // discards them.
                bytes = 4;
                break;
            case kEchoLater: {
                // Marked pending before the completion is scheduled, matching the STATUS_PENDING
                // returned below. That return also skips the common completion at the end, which
                // would complete the request twice.
                MarkRequestPending(request);
                Kernel& k = Kernel::Current();
                const uintptr_t length = std::min(in, RequestOutputLength(request));
                k.At(k.Now() + 10 * kMillisecond,
                     [request, length] { CompleteRequest(request, STATUS_SUCCESS, length); });
                return STATUS_PENDING;
            }
            default:
                status = STATUS_INVALID_DEVICE_REQUEST;
        }
        CompleteRequest(request, status, bytes);
        return status;
    }

    static void Cancel(DeviceObject*, Request* request) {
        // A cancel routine is entered with the cancel spin lock held and must release it, at the
        // interrupt level saved in the request, before completing.
        ReleaseCancelSpinLock(RequestCancelIrql(request));
        // The slot is freed before the completion, so a read started in response to it would find
        // the driver idle.
        parked = nullptr;
        log.push_back("cancel");
        CompleteRequest(request, STATUS_CANCELLED, 0);
    }

    static NtStatus Read(DeviceObject*, Request* request) {
        // With the slot taken, the read fails inside the dispatch call. This gives the tests a
        // read that ends before ReadFile returns.
        if (parked != nullptr) {
            CompleteRequest(request, STATUS_DEVICE_BUSY, 0);
            return STATUS_DEVICE_BUSY;
        }
        MarkRequestPending(request);
        parked = request;
        // Installed last: from here on a cancel may complete the request, so it has to be marked
        // pending and parked already.
        SetCancelRoutine(request, &Cancel);
        return STATUS_PENDING;
    }

    // Completes the parked read with `frame`.
    static void Deliver(const Bytes& frame) {
        Request* request = parked;
        ASSERT_NE(request, nullptr);
        parked = nullptr;
        // Withdraws the cancel routine before completing, so that a later cancel cannot run it on
        // a finished request.
        SetCancelRoutine(request, nullptr);
        // A frame longer than the read's buffer is cut to the buffer's length.
        const uint32_t n =
            std::min<uint32_t>(static_cast<uint32_t>(frame.size()), RequestTransferLength(request));
        std::memcpy(RequestTransferBuffer(request), frame.data(), n);
        CompleteRequest(request, STATUS_SUCCESS, n);
    }
};

// The swap leaves the log empty, so each expectation covers just the requests since the previous
// Take.
Log Take() {
    Log taken;
    taken.swap(TestDriver::log);
    return taken;
}

class ControlClientTest : public ::testing::Test {
protected:
    void SetUp() override { TestDriver::Load(); }
    // Built before SetUp runs, which Load needs because it uses Kernel::Current(). Each test gets
    // its own kernel, with its clock starting anew.
    Kernel kernel;
};

TEST(Win32Errors, TheSystemsTranslationOfTheDriversStatuses) {
    // Different statuses can share an error: access denied and delete pending both give 5. The
    // last row is a status without a translation and gets the fallback 317.
    const std::pair<NtStatus, uint32_t> cases[] = {
        {STATUS_SUCCESS, 0},
        {STATUS_DEVICE_BUSY, 170},
        {STATUS_CANCELLED, 995},
        {STATUS_INVALID_PARAMETER, 87},
        {STATUS_INVALID_DEVICE_REQUEST, 1},
        {STATUS_ACCESS_DENIED, 5},
        {STATUS_DELETE_PENDING, 5},
        {STATUS_DEVICE_NOT_CONNECTED, 1167},
        {STATUS_DEVICE_OFF_LINE, 21},
        {STATUS_INVALID_HANDLE, 6},
        {STATUS_UNSUCCESSFUL, 31},
        {STATUS_NO_SUCH_DEVICE, 2},
        {STATUS_OBJECT_NAME_NOT_FOUND, 2},
        {STATUS_INSUFFICIENT_RESOURCES, 1450},
        {STATUS_PENDING, 997},
        {StatusFromBits(0xC0001234), 317},
    };
    for (const auto& [status, error] : cases) {
        EXPECT_EQ(Win32ErrorFromStatus(status), error) << std::hex << status;
    }
}

TEST_F(ControlClientTest, OnlySystemAndAdministratorsMayOpenTheDevice) {
    // Starts at 99 so that the zero expected after the first open proves that Open wrote it.
    uint32_t error = 99;
    ControlClient admin;
    EXPECT_NE(admin.Open(kControlDevicePath, &error), 0);
    EXPECT_EQ(error, 0u);
    ControlClient system(SystemCaller());
    EXPECT_NE(system.Open(), 0);
    EXPECT_EQ(Take(), (Log{"create", "create"}));

    ControlClient user(StandardUserCaller());
    EXPECT_EQ(user.Open(kControlDevicePath, &error), 0);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Take().empty());  // refused before the driver saw anything

    EXPECT_EQ(admin.Open("\\\\.\\Orvanta004", &error), 0);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST_F(ControlClientTest, DeviceControlSharesOneBufferAndReportsErrorsAsWin32Does) {
    ControlClient client;
    const ControlClient::Handle handle = client.Open();
    // The output length defaults to 101, so the driver echoes min(3, 101) = 3 bytes.
    const ControlClient::Result echo = client.DeviceIoControl(handle, kEcho, {0x22, 0x00, 0x0F});
    EXPECT_TRUE(echo.ok);
    EXPECT_EQ(echo.bytes, 3u);
    EXPECT_EQ(echo.output, (Bytes{0x22, 0x00, 0x0F}));

    // An error status: FALSE, the translated error, nothing copied back.
    NtStatus busy = STATUS_INVALID_PARAMETER;
    Bytes input(4);
    std::memcpy(input.data(), &busy, 4);
    const ControlClient::Result failed = client.DeviceIoControl(handle, kFailWith, input);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(failed.bytes, 0u);
    EXPECT_EQ(client.DeviceIoControl(handle, 0x2220FC, {}).error, ERROR_INVALID_FUNCTION);

    // A request the driver completes later: the call waits for it.
    const ControlClient::Result later = client.DeviceIoControl(handle, kEchoLater, {7, 8}, 1);
    EXPECT_TRUE(later.ok);
    EXPECT_EQ(later.output, (Bytes{7}));
    // The earlier calls use no virtual time, so the clock shows exactly the delay of the pended
    // request.
    EXPECT_EQ(kernel.Now(), 10 * kMillisecond);

    // This handle was never given out; the client itself rejects it and sends nothing to the
    // driver.
    EXPECT_EQ(client.DeviceIoControl(99, kEcho, {1}).error, ERROR_INVALID_HANDLE);
}

TEST_F(ControlClientTest, AnOverlappedReadCompletesLaterOrIsCancelled) {
    ControlClient client;
    std::vector<std::pair<ControlClient::Handle, ControlClient::Result>> observed;
    client.SetReadObserver([&](ControlClient::Handle h, const ControlClient::Result& r) {
        observed.emplace_back(h, r);
    });
    const ControlClient::Handle reader = client.Open();
    const ControlClient::Handle writer = client.Open();
    const ControlClient::Result started = client.ReadFile(reader);
    EXPECT_FALSE(started.ok);
    EXPECT_EQ(started.error, ERROR_IO_PENDING);
    EXPECT_TRUE(client.ReadPending(reader));
    // Asking too early returns nothing and does not use up the later outcome.
    EXPECT_FALSE(client.ReadResult(reader).has_value());
    EXPECT_EQ(client.ReadFile(reader).error, ERROR_INVALID_PARAMETER);  // its record is in use

    // The driver answers a second read, on the other handle, at once.
    const ControlClient::Result second = client.ReadFile(writer);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, ERROR_BUSY);

    kernel.RunOnThread("driver", [] { TestDriver::Deliver({0x06}); });
    const auto done = client.ReadResult(reader);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->ok);
    EXPECT_EQ(done->output, (Bytes{0x06}));

    EXPECT_EQ(client.ReadFile(reader).error, ERROR_IO_PENDING);
    EXPECT_TRUE(client.CancelIo(reader));
    // The driver's cancel routine completes the read within the first CancelIo, so nothing is left
    // to cancel.
    EXPECT_FALSE(client.CancelIo(reader));
    const auto cancelled = client.ReadResult(reader);
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_EQ(cancelled->error, ERROR_OPERATION_ABORTED);

    // Four reads reached the driver's side or were refused by it at once, but ordering is by
    // completion: busy first, then the delivered frame, then the cancel. The read refused by the
    // client for a record in use was never sent and so is not observed.
    ASSERT_EQ(observed.size(), 3u);
    EXPECT_EQ(observed[0].first, writer);
    EXPECT_EQ(observed[0].second.error, ERROR_BUSY);
    EXPECT_EQ(observed[1].second.output, (Bytes{0x06}));
    EXPECT_EQ(observed[2].second.error, ERROR_OPERATION_ABORTED);
}

TEST_F(ControlClientTest, TheCloseWaitsForTheReadThatStillRefersToTheFile) {
    ControlClient client;
    const ControlClient::Handle reader = client.Open();
    client.ReadFile(reader);
    Take();
    EXPECT_TRUE(client.CloseHandle(reader));
    EXPECT_FALSE(client.CloseHandle(reader));
    // The parked read still refers to the file, so closing the handle brings the cleanup but not
    // yet the close. Delivering the frame drops that reference and the close follows.
    EXPECT_EQ(Take(), (Log{"cleanup"}));
    kernel.RunOnThread("driver", [] { TestDriver::Deliver({1, 2, 3}); });
    EXPECT_EQ(Take(), (Log{"close"}));
}

TEST_F(ControlClientTest, ProcessExitCancelsItsReadsThenClosesItsHandles) {
    ControlClient client;
    const ControlClient::Handle reader = client.Open();
    client.Open();
    client.ReadFile(reader);
    Take();
    client.ExitProcess();
    // The single cancel belongs to the first handle's read; the second handle has none. Each
    // handle then gets its cleanup and close, in ascending order. Closing before cancelling would
    // put a cleanup first.
    EXPECT_EQ(Take(), (Log{"cancel", "cleanup", "close", "cleanup", "close"}));
    EXPECT_TRUE(client.openHandles().empty());
    // The outcome can still be fetched after the handle is closed.
    EXPECT_EQ(client.ReadResult(reader)->error, ERROR_OPERATION_ABORTED);
}

}  // namespace
}  // namespace orv::sim
