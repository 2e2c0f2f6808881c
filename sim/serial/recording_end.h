// One end of a serial line that records every byte it receives with its arrival time, and puts
// bytes on the line: a line analyser and a stand-in peer for tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/serial/serial_line.h"

namespace orv::sim {

class RecordingEnd : public SerialPeer {
public:
    RecordingEnd(Kernel& kernel, SerialLine& line, SerialLine::End end)
        : kernel_(kernel), line_(line), end_(end) {
        line_.Attach(end_, this);
    }
    virtual ~RecordingEnd() { line_.Attach(end_, nullptr); }
    RecordingEnd(const RecordingEnd&) = delete;
    RecordingEnd& operator=(const RecordingEnd&) = delete;

    void OnByteReceived(uint8_t byte) override {
        std::lock_guard<std::mutex> held(lock_);
        bytes_.push_back(byte);
        times_.push_back(kernel_.Now());
    }
    // Puts bytes on the line toward the other end now (host context or a simulated thread).
    void Send(const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes) {
            line_.Send(end_, byte);
        }
    }
    std::vector<uint8_t> bytes() const {
        std::lock_guard<std::mutex> held(lock_);
        return bytes_;
    }
    std::vector<Time> times() const {
        std::lock_guard<std::mutex> held(lock_);
        return times_;
    }
    size_t size() const {
        std::lock_guard<std::mutex> held(lock_);
        return bytes_.size();
    }

private:
    Kernel& kernel_;
    SerialLine& line_;
    SerialLine::End end_;
    mutable std::mutex lock_;
    std::vector<uint8_t> bytes_;
    std::vector<Time> times_;
};

}  // namespace orv::sim
