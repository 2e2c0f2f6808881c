#include "tools/orvsim/replay/world_commands.h"

namespace orv::tools {

namespace {

// Runs the world until `done`, a tenth of a second at a time, for at most two minutes: what is
// under way when the run ends (a synthetic drag takes at most about 66 s) finishes before the
// world is taken apart.
void RunUntilDone(sim::Kernel& kernel, const std::function<bool()>& done) {
    for (int step = 0; step < 1200 && !done(); ++step) {
        kernel.RunFor(100 * sim::kMillisecond);
    }
}

}  // namespace

WorldCommands::WorldCommands(sim::DriverWorld& world, TraceWriter& trace,
                             const DesktopOptions& desktop)
    : world_(world),
      trace_(trace),
      system_(world.kernel(), "system"),
      utility_(world.kernel(), trace),
      desktop_(world, trace, desktop) {}

void WorldCommands::Boot() {
    System("boot", [this] {
        const NtStatus status = world_.Boot();
        if (!NtSuccess(status)) {
            trace_.Pnp(world_.kernel().Now(), "boot", status);
        }
    });
}

void WorldCommands::Run(const CaptureCommand& command) {
    switch (command.action) {
        case CaptureAction::Ioctl:
            utility_.Request(command);
            break;
        case CaptureAction::Read:
            utility_.StartReading();
            break;
        case CaptureAction::Pnp:
            System("pnp " + command.name, [this, command] {
                const NtStatus status = Pnp(command.pnp);
                trace_.Pnp(world_.kernel().Now(), command.name, status);
            });
            break;
        case CaptureAction::Power:
            System("power " + command.name, [this, command] {
                const NtStatus status = world_.pnp().SetDevicePower(command.deviceState);
                trace_.Power(world_.kernel().Now(), command.name, status);
            });
            break;
        case CaptureAction::Unplug:
        case CaptureAction::Plug:
            SetPlugged(command.action == CaptureAction::Plug);
            break;
        case CaptureAction::Desktop:
            desktop_.Run(command.desktop);
            break;
        case CaptureAction::Port:
            // Plug and Play removes and announces devices one at a time, with its other work.
            System("port " + command.name, [this, command] {
                NtStatus status = STATUS_SUCCESS;
                if (command.portRemoved) {
                    status = world_.RemoveComPort(true);
                } else if (!world_.ArriveComPort()) {
                    status = STATUS_OBJECT_NAME_COLLISION;  // it is there already
                }
                trace_.Port(world_.kernel().Now(), command.name, status);
            });
            break;
        case CaptureAction::Controller:
            // The replay refuses this command before it runs when there is no controller.
            if (world_.controller() != nullptr) {
                world_.controller()->SetSilent(command.silent);
            }
            break;
    }
}

std::vector<std::string> WorldCommands::Finish() {
    ended_.store(true);
    sim::Kernel& kernel = world_.kernel();
    RunUntilDone(kernel, [this] { return system_.idle(); });
    desktop_.Finish();
    utility_.Quit();
    // A request parked in the driver ends with the device.
    if (world_.pnp().state() != sim::PnpManager::DeviceState::None) {
        world_.pnp().Remove();
    }
    RunUntilDone(kernel, [this] { return system_.idle() && utility_.idle(); });
    std::lock_guard<std::mutex> held(droppedLock_);
    std::vector<std::string> dropped = dropped_;
    for (const std::string& name : utility_.dropped()) {
        dropped.push_back(name);
    }
    return dropped;
}

void WorldCommands::System(std::string name, std::function<void()> job) {
    system_.Post([this, name = std::move(name), job = std::move(job)] {
        if (!ended_.load()) {
            job();
            return;
        }
        std::lock_guard<std::mutex> held(droppedLock_);
        dropped_.push_back(name);
    });
}

NtStatus WorldCommands::Pnp(PnpAction action) {
    sim::PnpManager& pnp = world_.pnp();
    switch (action) {
        case PnpAction::Start:
            return pnp.Start();
        case PnpAction::Stop:
            return pnp.SurpriseRemove();
        case PnpAction::StopOff:
            return pnp.Stop();
        case PnpAction::Remove:
            return pnp.Remove();
        case PnpAction::Add:
            // The node is back: as after a new installation the system loads the driver again
            // (it was unloaded with its last device), adds the port device and starts it.
            pnp.UnloadDriver();
            return world_.Boot();
    }
    return STATUS_INVALID_DEVICE_REQUEST;
}

void WorldCommands::SetPlugged(bool plugged) {
    sim::TouchController* controller = world_.controller();
    if (controller == nullptr) {
        world_.line().SetConnected(plugged);
    } else if (plugged) {
        controller->Plug();
    } else {
        controller->Unplug();
    }
}

}  // namespace orv::tools
