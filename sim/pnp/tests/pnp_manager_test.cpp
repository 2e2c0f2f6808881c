/*
 * Checks PnpManager by loading a small function driver that logs each request reaching it, then
 * comparing the log with the exact sequence expected. The fixture loads the driver, the tests call
 * operations from the host, and Take empties the log between steps. The driver's log and its
 * settings are static, so they outlive a test: the entry routine clears the log, and SetUp resets
 * the statuses that tests change.
 */
#include "sim/pnp/pnp_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/kernel/requests.h"
#include "orv/control_codes.h"
#include "sim/kernel/sim_kernel.h"

namespace orv::sim {
namespace {

using Log = std::vector<std::string>;
using namespace kernel;  // NOLINT: the request names read as the system's

// A small function driver that writes down what reaches it and does the least the system asks:
// start after the devices below, succeed and pass down the rest, leave the stack at removal.
struct TestDriver {
    // Static because the dispatch routines are plain function pointers and get no test object to
    // write to.
    static inline Log log;
    static inline std::string registryPath;
    static inline NtStatus entryStatus = STATUS_SUCCESS;
    static inline NtStatus queryStopStatus = STATUS_SUCCESS;
    static inline ConnectData connect{};

    // Kept in the device extension, whose size Add requests as sizeof(Context).
    struct Context {
        DeviceObject* Lower;
    };

    static Context* ContextOf(DeviceObject* device) {
        return static_cast<Context*>(DeviceExtension(device));
    }

    static NtStatus Entry(DriverObject* driver, const UnicodeString* path) {
        // Clearing here makes the entry line the first one of each load. entryStatus is not reset,
        // so a test can set it before loading.
        log.clear();
        connect = {};
        registryPath.clear();
        // Length is in bytes, hence the halving; the narrowing cast suits the plain ASCII path
        // used here.
        for (uint16_t i = 0; i < path->Length / 2; ++i) {
            registryPath.push_back(static_cast<char>(path->Buffer[i]));
        }
        log.push_back("entry at level " + std::to_string(CurrentIrql()));
        SetDispatchRoutine(driver, IRP_MJ_PNP, &Pnp);
        SetDispatchRoutine(driver, IRP_MJ_POWER, &Power);
        SetDispatchRoutine(driver, IRP_MJ_CREATE, &Open);
        SetDispatchRoutine(driver, IRP_MJ_CLOSE, &Open);
        SetDispatchRoutine(driver, IRP_MJ_CLEANUP, &Open);
        SetDispatchRoutine(driver, IRP_MJ_INTERNAL_DEVICE_CONTROL, &Internal);
        SetAddDeviceRoutine(driver, &Add);
        SetUnloadRoutine(driver, [](DriverObject*) { log.push_back("unload"); });
        return entryStatus;
    }

    static NtStatus Add(DriverObject* driver, DeviceObject* physical) {
        DeviceObject* device = nullptr;
        NtStatus status =
            CreateDevice(driver, sizeof(Context), nullptr, FILE_DEVICE_SERIAL_MOUSE_PORT, 0,
                         DeviceAccess::Default, &device);
        if (!NtSuccess(status)) {
            return status;
        }
        ContextOf(device)->Lower = AttachDeviceToDeviceStack(device, physical);
        // Sets the first flag and clears the second. Leaving the initialising flag set would make
        // the manager's AddDevice raise a fault.
        SetDeviceFlags(device, DO_POWER_PAGABLE, DO_DEVICE_INITIALIZING);
        log.push_back("add");
        return STATUS_SUCCESS;
    }

    static NtStatus Pnp(DeviceObject* device, Request* request) {
        DeviceObject* lower = ContextOf(device)->Lower;
        const uint8_t minor = RequestMinorFunction(request);
        // The number is the minor function: 0 start, 1 query remove, 2 remove, 3 cancel remove, 4
        // stop, 5 query stop, 6 cancel stop, 23 surprise removal.
        log.push_back("pnp " + std::to_string(minor));
        if (minor == IRP_MN_START_DEVICE) {
            // Start works from the bottom up: the devices below finish first, and only then is the
            // request completed here with their status.
            const NtStatus status = ForwardRequestAndWait(lower, request);
            CompleteRequest(request, status, 0);
            return status;
        }
        if (minor == IRP_MN_QUERY_STOP_DEVICE && !NtSuccess(queryStopStatus)) {
            // A refusal ends the request at this driver; the devices below never see the query.
            CompleteRequest(request, queryStopStatus, 0);
            return queryStopStatus;
        }
        // The request arrives as STATUS_NOT_SUPPORTED, so a driver that handles it sets success
        // before passing it on.
        SetRequestStatus(request, STATUS_SUCCESS);
        const NtStatus status = PassRequestDown(lower, request);
        // Uses the copied minor function and lower pointer, since the request may already be
        // complete after being passed down. Detaching comes before deletion so that no link to
        // this device is left.
        if (minor == IRP_MN_REMOVE_DEVICE) {
            DetachDevice(lower);
            DeleteDevice(device);
        }
        return status;
    }

    static NtStatus Power(DeviceObject* device, Request* request) {
        log.push_back(std::string("power ") +
                      (RequestPowerStateType(request) == PowerStateType::Device ? "D" : "S") +
                      std::to_string(RequestPowerState(request)));
        SetRequestStatus(request, STATUS_SUCCESS);
        return PassRequestDown(ContextOf(device)->Lower, request);
    }

    static NtStatus Open(DeviceObject*, Request* request) {
        // Read before completion, after which the request no longer belongs to this driver.
        const uint8_t major = RequestMajorFunction(request);
        log.push_back(major == IRP_MJ_CREATE  ? "create"
                      : major == IRP_MJ_CLOSE ? "close"
                                              : "cleanup");
        CompleteRequest(request, STATUS_SUCCESS, 0);
        return STATUS_SUCCESS;
    }

    static NtStatus Internal(DeviceObject*, Request* request) {
        // The length check comes before the copy, so a short buffer is refused rather than read
        // past its end.
        if (RequestControlCode(request) == IOCTL_INTERNAL_MOUSE_CONNECT &&
            RequestInputLength(request) >= sizeof(ConnectData)) {
            connect = *static_cast<ConnectData*>(RequestInputBuffer(request));
            log.push_back("connect");
            CompleteRequest(request, STATUS_SUCCESS, 0);
            return STATUS_SUCCESS;
        }
        CompleteRequest(request, STATUS_INVALID_DEVICE_REQUEST, 0);
        return STATUS_INVALID_DEVICE_REQUEST;
    }
};

Log Take() {
    Log taken;
    // Swapping leaves the log empty, so the next Take shows only what happened in between.
    taken.swap(TestDriver::log);
    return taken;
}

class PnpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestDriver::entryStatus = STATUS_SUCCESS;
        TestDriver::queryStopStatus = STATUS_SUCCESS;
        ASSERT_EQ(pnp.LoadDriver(&TestDriver::Entry, "OrvTmIrSr"), STATUS_SUCCESS);
    }

    void AddAndStart() {
        ASSERT_EQ(pnp.AddDevice(), STATUS_SUCCESS);
        ASSERT_EQ(pnp.Start(), STATUS_SUCCESS);
        Take();
    }

    // Declared before the manager, so it is built first and destroyed last; the manager's
    // constructor and destructor both need a kernel in force.
    Kernel kernel;
    PnpManager pnp;
};

TEST_F(PnpManagerTest, LoadsTheDriverWithItsServiceKeyAtPassiveLevel) {
    EXPECT_EQ(TestDriver::registryPath,
              "\\Registry\\Machine\\System\\CurrentControlSet\\Services\\OrvTmIrSr");
    EXPECT_EQ(Take(), (Log{"entry at level 0"}));
    EXPECT_EQ(pnp.driver()->Name, "\\Driver\\OrvTmIrSr");
    // The second load is refused before a driver object is created or the entry is called.
    EXPECT_EQ(pnp.LoadDriver(&TestDriver::Entry, "OrvTmIrSr"), STATUS_OBJECT_NAME_COLLISION);
}

// Stands outside the fixture because SetUp requires the load to succeed.
TEST(PnpManagerLoad, ADriverWhoseEntryFailedGetsNoDevice) {
    Kernel kernel;
    PnpManager pnp;
    TestDriver::entryStatus = STATUS_UNSUCCESSFUL;
    EXPECT_EQ(pnp.LoadDriver(&TestDriver::Entry, "OrvTmIrSr"), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(pnp.AddDevice(), STATUS_NO_SUCH_DEVICE);
    TestDriver::entryStatus = STATUS_SUCCESS;
}

TEST_F(PnpManagerTest, StartedStackHasTheMouseClassConnectedAndHoldingThePortOpen) {
    ASSERT_EQ(pnp.AddDevice(), STATUS_SUCCESS);
    DeviceObject* function = pnp.functionDevice();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->LowerDevice, pnp.physicalDevice());
    ASSERT_NE(pnp.mouse().device(), nullptr);
    EXPECT_EQ(pnp.mouse().device()->LowerDevice, function);
    EXPECT_FALSE(pnp.mouse().portOpen());

    EXPECT_EQ(pnp.Start(), STATUS_SUCCESS);
    // The connect and the create follow "pnp 0" because the manager lets the mouse class connect
    // only after START has completed.
    EXPECT_EQ(Take(), (Log{"entry at level 0", "add", "pnp 0", "connect", "create"}));
    EXPECT_EQ(TestDriver::connect.ClassDeviceObject, pnp.mouse().device());
    EXPECT_TRUE(pnp.mouse().portOpen());

    // A record handed to the connected service callback reaches the class.
    MouseInputData record{};
    record.LastX = 777;
    uint32_t consumed = 0;
    kernel.RunOnThread("port", [&] {
        SpinLock lock;
        InitializeSpinLock(&lock);
        // Holding a spin lock raises the thread to dispatch level, the level at which a port
        // driver calls the class service. The end pointer is one past the last record, so exactly
        // one is delivered.
        const Irql previous = AcquireSpinLock(&lock);
        TestDriver::connect.ClassService(TestDriver::connect.ClassDeviceObject, &record,
                                         &record + 1, &consumed);
        ReleaseSpinLock(&lock, previous);
    });
    EXPECT_EQ(consumed, 1u);
    ASSERT_EQ(pnp.mouse().records().size(), 1u);
    EXPECT_EQ(pnp.mouse().records()[0].data.LastX, 777);
}

TEST_F(PnpManagerTest, StopIsQueriedFirstAndARestartDoesNotConnectAgain) {
    AddAndStart();
    TestDriver::queryStopStatus = STATUS_DEVICE_BUSY;
    EXPECT_EQ(pnp.Stop(), STATUS_DEVICE_BUSY);
    // The refused query is followed by its cancel (6), with no stop (4) sent.
    EXPECT_EQ(Take(), (Log{"pnp 5", "pnp 6"}));
    EXPECT_EQ(pnp.state(), PnpManager::DeviceState::Started);

    TestDriver::queryStopStatus = STATUS_SUCCESS;
    EXPECT_EQ(pnp.Stop(), STATUS_SUCCESS);
    EXPECT_EQ(pnp.Start(), STATUS_SUCCESS);
    // After the restart there is no "connect" or "create": the class connects once per device
    // object, and a stop keeps that object.
    EXPECT_EQ(Take(), (Log{"pnp 5", "pnp 4", "pnp 0"}));
}

TEST_F(PnpManagerTest, RemovalClosesTheClassOpenAndTakesTheWholeStackAway) {
    AddAndStart();
    EXPECT_EQ(pnp.Remove(), STATUS_SUCCESS);
    // The class closes its open before it passes REMOVE down, so "cleanup" and "close" are logged
    // ahead of "pnp 2".
    EXPECT_EQ(Take(), (Log{"pnp 1", "cleanup", "close", "pnp 2"}));
    EXPECT_EQ(pnp.physicalDevice(), nullptr);
    EXPECT_EQ(pnp.mouse().device(), nullptr);
    EXPECT_EQ(pnp.state(), PnpManager::DeviceState::None);

    // The node can be added again, and the driver unloads once no device is left.
    ASSERT_EQ(pnp.AddDevice(), STATUS_SUCCESS);
    EXPECT_EQ(pnp.UnloadDriver(), STATUS_DEVICE_BUSY);
    EXPECT_EQ(pnp.Remove(), STATUS_SUCCESS);
    EXPECT_EQ(pnp.UnloadDriver(), STATUS_SUCCESS);
    // This second device was never started, so there was no open to close.
    EXPECT_EQ(Take(), (Log{"add", "pnp 1", "pnp 2", "unload"}));
}

TEST_F(PnpManagerTest, AfterASurpriseRemovalTheRemovalIsNotQueried) {
    AddAndStart();
    EXPECT_EQ(pnp.SurpriseRemove(), STATUS_SUCCESS);
    EXPECT_EQ(pnp.Remove(), STATUS_SUCCESS);
    // The close already happens at the surprise removal (23), and no query (1) precedes the final
    // REMOVE.
    EXPECT_EQ(Take(), (Log{"cleanup", "close", "pnp 23", "pnp 2"}));
}

TEST_F(PnpManagerTest, AStopOrRemovalCalledOffIsQueriedThenCancelledAndTheDeviceStays) {
    AddAndStart();
    EXPECT_EQ(pnp.CancelledStop(), STATUS_SUCCESS);
    EXPECT_EQ(pnp.CancelledRemove(), STATUS_SUCCESS);
    EXPECT_EQ(Take(), (Log{"pnp 5", "pnp 6", "pnp 1", "pnp 3"}));
    EXPECT_EQ(pnp.state(), PnpManager::DeviceState::Started);
    // Nothing to call off once the hardware is gone.
    EXPECT_EQ(pnp.SurpriseRemove(), STATUS_SUCCESS);
    // Refused by the state check, so no request is sent.
    EXPECT_EQ(pnp.CancelledRemove(), STATUS_INVALID_DEVICE_REQUEST);
    EXPECT_EQ(pnp.CancelledStop(), STATUS_INVALID_DEVICE_REQUEST);
}

TEST_F(PnpManagerTest, PowerRequestsTravelTheStack) {
    AddAndStart();
    EXPECT_EQ(pnp.SetDevicePower(4), STATUS_SUCCESS);
    EXPECT_EQ(pnp.SetSystemPower(4), STATUS_SUCCESS);
    EXPECT_EQ(pnp.SetDevicePower(1), STATUS_SUCCESS);
    // The digits are raw state values: device 4 is D3 and device 1 is D0, while the 4 after S is
    // on the system scale.
    EXPECT_EQ(Take(), (Log{"power D4", "power S4", "power D1"}));
}

// Start and Remove are refused because the state is None, the power change because there is no
// physical device, and Stop because the device was added but not started.
TEST_F(PnpManagerTest, OperationsOutOfOrderAreRefused) {
    EXPECT_EQ(pnp.Start(), STATUS_INVALID_DEVICE_REQUEST);
    EXPECT_EQ(pnp.Remove(), STATUS_INVALID_DEVICE_REQUEST);
    EXPECT_EQ(pnp.SetDevicePower(4), STATUS_NO_SUCH_DEVICE);
    ASSERT_EQ(pnp.AddDevice(), STATUS_SUCCESS);
    EXPECT_EQ(pnp.AddDevice(), STATUS_DEVICE_BUSY);
    EXPECT_EQ(pnp.Stop(), STATUS_INVALID_DEVICE_REQUEST);
}

}  // namespace
}  // namespace orv::sim
