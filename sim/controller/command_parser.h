// The controller's receiver for host commands: 0x11, a command code, then as many argument bytes
// as that code takes. Bytes outside a command and unknown codes are dropped, and the receiver
// waits for the next 0x11. A command whose bytes stop coming for longer than the time-out is
// abandoned, so a truncated command cannot swallow the start of the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/kernel/sim_kernel.h"

namespace orv::sim {

inline constexpr uint8_t kCommandLead = 0x11;

// Argument bytes that follow a command code, or -1 for a code the controller does not know.
int CommandArgumentCount(uint8_t code);

class CommandParser {
public:
    // timeout: longest gap between two bytes of one command (0: wait forever).
    explicit CommandParser(Time timeout) : timeout_(timeout) {}

    // Feeds one byte that arrived at `now`; returns the whole command (0x11 included) when this
    // byte completed one.
    std::optional<std::vector<uint8_t>> Feed(uint8_t byte, Time now);

    void Reset();
    void SetTimeout(Time timeout) { timeout_ = timeout; }

    // Bytes dropped so far: strays, unknown codes with their lead byte, abandoned commands.
    uint64_t dropped() const { return dropped_; }

private:
    enum class State { Idle, Code, Arguments };

    Time timeout_;
    State state_ = State::Idle;
    std::vector<uint8_t> command_;
    int remaining_ = 0;
    Time lastByte_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace orv::sim
