/*
 * Turns bytes from the host into commands and answers them after a delay. OnByteReceived feeds the
 * parser, logs a complete command and passes it to Execute, which changes state at once and hands
 * its reply to Answer; Later runs that on the kernel's clock, and PutFrame writes it to the line.
 * One mutex, held in a shared guard, covers the state for the public calls, incoming bytes and
 * scheduled events alike. The private helpers expect it to be held already and must not call the
 * public methods, since the mutex is not recursive.
 */
#include "sim/controller/touch_controller.h"

#include <utility>

namespace orv::sim {

namespace {

// The most recent commands the log keeps.
constexpr size_t kCommandsKept = 4096;

// Equal to the lead byte, so a probe is 0x11 sent twice.
constexpr uint8_t kProbe = 0x11;
constexpr uint8_t kStop = 0x40;
constexpr uint8_t kStart = 0x41;
// Used both ways: alone as the boot notice to the host, and as the code of the host's answer to
// it.
constexpr uint8_t kBootFrame = 0x42;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kInformation = 0x55;
constexpr uint8_t kResolution = 0x33;
constexpr uint8_t kSensorCheck = 0xD0;
constexpr uint8_t kShortSensorStatus = 0x22;
constexpr uint8_t kWideSensorStatus = 0x24;

// Low byte first: 0x2C 0x01 gives 300. The caller must make sure that at + 1 is in range.
uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

// The parser's timeout is read from settings_, not from the moved-from parameter, so settings_
// must stay declared before parser_. The lock is taken for PowerUp because the line can deliver
// bytes as soon as it is attached.
TouchController::TouchController(Kernel& kernel, SerialLine& line, TouchControllerSettings settings)
    : kernel_(kernel),
      line_(line),
      guard_(std::make_shared<Guard>()),
      settings_(std::move(settings)),
      parser_(settings_.commandTimeout) {
    line_.Attach(SerialLine::End::Device, this);
    std::lock_guard<std::mutex> held(guard_->lock);
    PowerUp();
}

// Events still queued in the kernel hold their own reference to the guard, so its mutex outlives
// the controller. They find alive false and leave the dead object untouched.
TouchController::~TouchController() {
    line_.Attach(SerialLine::End::Device, nullptr);
    std::lock_guard<std::mutex> held(guard_->lock);
    guard_->alive = false;
}

void TouchController::Later(Time at, std::function<void()> fn) {
    // Counted before the event is queued, so that Quiet cannot see zero while it waits.
    ++due_;
    kernel_.At(at, [this, guard = guard_, fn = std::move(fn)] {
        std::lock_guard<std::mutex> held(guard->lock);
        if (guard->alive) {
            fn();
            // Lowered after fn has run: by then an answer's bytes are on the line, and Quiet sees
            // either the event or the bytes. An answer that was dropped is counted down here too.
            --due_;
        }
    });
}

void TouchController::OnByteReceived(uint8_t byte) {
    std::lock_guard<std::mutex> held(guard_->lock);
    if (!guard_->alive) {
        return;
    }
    ++counters_.bytesReceived;
    const Time now = kernel_.Now();
    std::optional<std::vector<uint8_t>> command = parser_.Feed(byte, now);
    counters_.bytesDropped = parser_.dropped();
    if (!command) {
        return;
    }
    ++counters_.commands;
    // Logged before the silence check, so commands that a silent controller ignores are still
    // recorded. The log takes a copy because Execute still needs the command.
    commands_.push_back({now, *command});
    if (commands_.size() > kCommandsKept) {
        commands_.pop_front();
    }
    if (!silent_) {
        Execute(*command);
    }
}

// Indexes the command without length checks and so relies on the parser to deliver complete ones.
// Replies are built here, with the settings of this moment; a later change does not alter an
// answer already waiting.
void TouchController::Execute(const std::vector<uint8_t>& command) {
    const uint8_t code = command[1];
    switch (code) {
        case kProbe:
            ++counters_.probes;
            Answer({probeEcho_[0], probeEcho_[1]});
            return;
        case kStart:
        case kStop:
            ++(code == kStart ? counters_.starts : counters_.stops);
            // With any other acknowledgement the command is still counted and answered, but
            // reporting stays as it was.
            if (ack_ == kAck) {
                reporting_ = code == kStart;
            }
            Answer({kCommandLead, code, ack_});
            return;
        case kBootFrame:
            if (command[2] == kAck) {
                ++counters_.bootAnswers;
            }
            return;
        case kInformation:
            ++counters_.informationReplies;
            Answer(InformationReply(settings_.version, settings_.checksum, settings_.model));
            return;
        case kResolution:
            ++counters_.resolutionReplies;
            Answer(ResolutionReply(settings_.sensorsX, settings_.sensorsY,
                                   settings_.resolutionExtra, settings_.wideResolution));
            return;
        case kSensorCheck:
            sensorCheck_ = true;
            return;
        case kShortSensorStatus:
        case kWideSensorStatus: {
            const SensorLookup lookup = [this](uint32_t sensor) { return Sensor(sensor); };
            std::vector<uint8_t> reply =
                code == kShortSensorStatus
                    ? ShortSensorReply(command[2], command[3], lookup)
                    : WideSensorReply(Le16(command, 2), Le16(command, 4), lookup);
            // An empty reply means no answer: nothing is scheduled or counted.
            if (!reply.empty()) {
                ++counters_.sensorReplies;
                Answer(std::move(reply));
            }
            return;
        }
        default:
            // The parser passes only known codes: what is left are the touch modes.
            ++counters_.touchModeEchoes;
            sensorCheck_ = false;
            touchMode_ = code;
            Answer({code});
            return;
    }
}

SensorStatus TouchController::Sensor(uint32_t sensor) const {
    const uint32_t total = uint32_t{settings_.sensorsX} + settings_.sensorsY;
    // With the default 64 and 48 sensors, 1 to 112 are valid and 113 gives zeros. This check comes
    // first, so a status stored for a number outside the range is not used.
    if (sensor == 0 || sensor > total) {
        return SensorStatus{0, 0, 0};
    }
    const auto found = sensors_.find(sensor);
    if (found != sensors_.end()) {
        return found->second;
    }
    // Called with the lock held: a sensorLevels function that calls back into this controller
    // would deadlock.
    return settings_.sensorLevels ? settings_.sensorLevels(sensor) : settings_.sensorDefault;
}

void TouchController::Answer(std::vector<uint8_t> frame) {
    const uint64_t epoch = epoch_;
    Later(kernel_.Now() + settings_.processingDelay, [this, epoch, frame = std::move(frame)] {
        // Both conditions are checked when the answer is due. One scheduled in epoch 1 is dropped
        // if a power cycle has since made it 2.
        if (epoch == epoch_ && !silent_) {
            PutFrame(frame);
        }
    });
}

// The caller holds the lock for the whole loop, which keeps other frames of this controller from
// getting in between. Silence is the caller's check, and frames sent while unplugged are counted
// too.
void TouchController::PutFrame(const std::vector<uint8_t>& frame) {
    ++counters_.framesSent;
    for (uint8_t byte : frame) {
        line_.Send(SerialLine::End::Device, byte);
    }
}

void TouchController::PowerUp() {
    parser_.Reset();
    // Makes the answers still waiting stale. Their events stay queued and keep Quiet false until
    // their time comes.
    ++epoch_;
    reporting_ = true;
    sensorCheck_ = false;
    touchMode_ = kAllTouchKinds;
    if (settings_.bootNotice && !silent_) {
        ++counters_.bootNotices;
        PutFrame({kBootFrame});
    }
}

TouchControllerSettings TouchController::settings() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return settings_;
}

void TouchController::SetSettings(const TouchControllerSettings& settings) {
    std::lock_guard<std::mutex> held(guard_->lock);
    settings_ = settings;
    // The parser keeps its own timeout and would go on using the old one without this call.
    parser_.SetTimeout(settings_.commandTimeout);
}

void TouchController::SetSensor(uint32_t sensor, SensorStatus status) {
    std::lock_guard<std::mutex> held(guard_->lock);
    sensors_[sensor] = status;
}

void TouchController::SendRaw(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> held(guard_->lock);
    // An empty frame would put nothing on the line but still raise framesSent.
    if (!silent_ && !bytes.empty()) {
        PutFrame(bytes);
    }
}

void TouchController::SendBootNotice() {
    std::lock_guard<std::mutex> held(guard_->lock);
    if (!silent_) {
        ++counters_.bootNotices;
        PutFrame({kBootFrame});
    }
}

// Changes just the flag. A waiting answer is lost if the silence still holds when it falls due;
// one due at 4 ms goes out if the silence ends at 3 ms.
void TouchController::SetSilent(bool silent) {
    std::lock_guard<std::mutex> held(guard_->lock);
    silent_ = silent;
}

void TouchController::SetAcknowledgement(uint8_t ack) {
    std::lock_guard<std::mutex> held(guard_->lock);
    ack_ = ack;
}

void TouchController::SetProbeEcho(uint8_t first, uint8_t second) {
    std::lock_guard<std::mutex> held(guard_->lock);
    probeEcho_ = {first, second};
}

// Bypasses PutFrame, so the bytes count as noise and not as a frame.
void TouchController::InjectNoise(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> held(guard_->lock);
    counters_.noiseBytes += bytes.size();
    for (uint8_t byte : bytes) {
        line_.Send(SerialLine::End::Device, byte);
    }
}

void TouchController::Unplug() {
    std::lock_guard<std::mutex> held(guard_->lock);
    plugged_ = false;
    line_.SetConnected(false);
}

void TouchController::Plug() {
    std::lock_guard<std::mutex> held(guard_->lock);
    plugged_ = true;
    // Must come before the notice, which would otherwise be lost on the disconnected line. PowerUp
    // is not called, so reporting, touch mode and waiting answers carry over.
    line_.SetConnected(true);
    if (settings_.bootNotice && !silent_) {
        ++counters_.bootNotices;
        PutFrame({kBootFrame});
    }
}

void TouchController::PowerCycle() {
    std::lock_guard<std::mutex> held(guard_->lock);
    PowerUp();
}

// Returns a copy, so the caller can read it while further commands arrive on another thread.
std::vector<ReceivedCommand> TouchController::Commands() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return std::vector<ReceivedCommand>(commands_.begin(), commands_.end());
}

ControllerCounters TouchController::counters() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return counters_;
}

bool TouchController::reporting() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return reporting_;
}

bool TouchController::sensorCheck() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return sensorCheck_;
}

uint8_t TouchController::touchMode() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return touchMode_;
}

bool TouchController::plugged() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return plugged_;
}

bool TouchController::Quiet() const {
    std::lock_guard<std::mutex> held(guard_->lock);
    return due_ == 0 && line_.Idle();
}

}  // namespace orv::sim
