/*
 * Cuts the host's byte stream into whole commands, one byte at a time. Feed goes from Idle through
 * Code to Arguments, learns from CommandArgumentCount how many bytes are still to come, and
 * returns the command on its last byte. Completed, unknown and abandoned commands all end in
 * Reset, while the drop count and the time of the last byte carry on across commands.
 */
#include "sim/controller/command_parser.h"

namespace orv::sim {

int CommandArgumentCount(uint8_t code) {
    switch (code) {
        case 0x11:  // probe
        case 0x40:  // stop
        case 0x41:  // start
        case 0x55:  // information
        case 0x33:  // resolution
        case 0xD0:  // sensor check mode
        case 0xD1:
        case 0xD2:
        case 0xD3:
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7:  // touch modes
            return 0;
        case 0x42:  // the host's answer to a boot notice: 0x06
            return 1;
        case 0x22:  // sensor status, one-byte first and last sensor
            return 2;
        case 0x24:  // sensor status, 16-bit first and last sensor
            return 4;
        default:
            return -1;
    }
}

std::optional<std::vector<uint8_t>> CommandParser::Feed(uint8_t byte, Time now) {
    // This runs before the byte is used, so a late byte is judged afresh as a possible lead byte.
    // A gap exactly as long as the time-out still continues the command.
    if (state_ != State::Idle && timeout_ > 0 && now - lastByte_ > timeout_) {
        dropped_ += command_.size();
        Reset();
    }
    lastByte_ = now;
    switch (state_) {
        case State::Idle:
            if (byte == kCommandLead) {
                command_.assign(1, byte);
                state_ = State::Code;
            } else {
                ++dropped_;
            }
            return std::nullopt;
        case State::Code: {
            const int arguments = CommandArgumentCount(byte);
            if (arguments < 0) {
                dropped_ += 2;
                Reset();
                return std::nullopt;
            }
            command_.push_back(byte);
            // With 0 arguments the check below the switch completes the command on this same byte.
            remaining_ = arguments;
            state_ = State::Arguments;
            break;
        }
        case State::Arguments:
            command_.push_back(byte);
            --remaining_;
            break;
    }
    if (remaining_ > 0) {
        return std::nullopt;
    }
    // Reset must follow the move, as a moved-from vector has no guaranteed content.
    std::vector<uint8_t> complete = std::move(command_);
    Reset();
    return complete;
}

void CommandParser::Reset() {
    state_ = State::Idle;
    command_.clear();
    remaining_ = 0;
}

}  // namespace orv::sim
