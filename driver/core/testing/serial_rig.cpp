/*
 * Sets up a device context with a working serial channel, without loading the driver through Plug
 * and Play. The constructor fills the registry, puts the controller and COM port on the line, lets
 * TouchRig make the context, and then initialises the remove lock and the channel. Calls into the
 * driver go through Run, so that they execute on a simulated thread. The destructor goes the other
 * way: reader, port, channel, context, and then the simulated hardware.
 */
#include "driver/core/testing/serial_rig.h"

#include <stdexcept>

#include "driver/core/serial_channel.h"
#include "driver/core/utility_queue.h"
#include "driver/support/remove_lock.h"
#include "orv/registry_values.h"

namespace orv::driver::testing {

namespace {

// The path the system hands the driver at load: its service key.
char16_t g_registryPath[] = u"\\Registry\\Machine\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr";

// Stack locations of the port device: one for it, one for the device below.
constexpr int8_t kPortDeviceStackSize = 2;

}  // namespace

const char* SerialRig::ServiceKey() {
    return "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr";
}

SerialRig::SerialRig(sim::Kernel& kernel, const SerialRigOptions& options)
    : kernel_(kernel), line_(kernel) {
    kernel_.SetRegistry(&registry_);
    registry_.CreateKey(ServiceKey());
    if (options.settings) {
        // Every value starts at 0, and Port then gets its real number.
        for (size_t i = 0; i < std::size(kDefaultValueNamesA); ++i) {
            SetSetting("Default", kDefaultValueNamesA[i], 0);
        }
        SetSetting("Default", "Port", options.comPort);
        // Matched to the value names by position. A name added to the list needs an entry here as
        // well, or the loop reads past the end of the array.
        const uint32_t mode1[] = {0, 4095, 0, 4095, 0, 0, 65535, 65535, 0, 0, 0};
        for (size_t i = 0; i < std::size(kMode1ValueNamesA); ++i) {
            SetSetting("Mode1", kMode1ValueNamesA[i], mode1[i]);
        }
    }
    if (options.controllerPresent) {
        controller_ = std::make_unique<sim::TouchController>(kernel_, line_, options.controller);
    }
    if (options.comPort != 0) {
        port_ = sim::ComPort::Install(kernel_, options.comPort, line_, options.port);
        if (port_ == nullptr) {
            throw std::runtime_error("serial rig: the COM port could not be installed");
        }
    }
    touch_ = std::make_unique<TouchRig>(kernel_);  // zeroes g_Driver
    // This has to follow the creation of TouchRig, which would wipe the path. Lengths are in
    // bytes, the first without the terminator: 61 characters give 122 and 124.
    g_Driver.RegistryPath = {static_cast<uint16_t>((std::size(g_registryPath) - 1) * 2),
                             static_cast<uint16_t>(std::size(g_registryPath) * 2), g_registryPath};
    NtStatus status = STATUS_UNSUCCESSFUL;
    // Capturing status by reference works because Run returns only after the thread has ended.
    Run([this, &status] {
        support::InitializeRemoveLock(&context()->RemoveLock);
        status = InitializeSerialChannel(context(), kPortDeviceStackSize);
    });
    if (!NtSuccess(status)) {
        throw std::runtime_error("serial rig: no memory for the read request");
    }
}

SerialRig::~SerialRig() {
    // The reader thread uses the port and the channel, so it must have ended before either is
    // released.
    StopReader();
    Run([this] {
        ReleasePort(context());
        FreeSerialChannel(context());
    });
    // The context goes only after its channel has been freed, and before the COM port and
    // controller.
    touch_.reset();
    port_.reset();
    controller_.reset();
    kernel_.SetRegistry(nullptr);
}

void SerialRig::SetValue(const std::string& subkey, sim::registry::Value value) {
    registry_.CreateKey(std::string(ServiceKey()) + "\\Ser001\\" + subkey)
        ->SetValue(std::move(value));
}

void SerialRig::SetSetting(const std::string& subkey, const std::string& name, uint32_t value) {
    SetValue(subkey, sim::registry::Value::Dword(name, value));
}

void SerialRig::Run(const std::function<void()>& fn) {
    kernel_.RunOnThread("serial rig", fn);
}

// The flag makes a second start or stop do nothing, so the destructor can call StopReader whatever
// the test did.
void SerialRig::StartReader() {
    if (readerStarted_) {
        return;
    }
    Run([this] { StartReaderThread(context()); });
    readerStarted_ = true;
}

void SerialRig::StopReader() {
    if (!readerStarted_) {
        return;
    }
    Run([this] { StopReaderThread(context()); });
    readerStarted_ = false;
}

void SerialRig::OpenUtilityGate() {
    // TouchRig's constructor already stores 1 here, so this has an effect only once something has
    // set the gate back to 0.
    context()->ForwardGate.CompareExchange(1, 0);
}

// Empties the queue until no frame is left. TouchRig's utility thread takes from the same queue,
// so while that runs a frame may end up there instead.
std::vector<std::vector<uint8_t>> SerialRig::TakeUtilityFrames() {
    std::vector<std::vector<uint8_t>> frames;
    Run([this, &frames] {
        std::vector<uint8_t> buffer(65536);
        uint32_t length = 0;
        while (TakeUtilityFrame(context(), buffer.data(), static_cast<uint32_t>(buffer.size()),
                                &length)) {
            // The buffer is reused for each frame, so only the length bytes just written are
            // copied out.
            frames.emplace_back(buffer.begin(), buffer.begin() + length);
        }
    });
    return frames;
}

}  // namespace orv::driver::testing
