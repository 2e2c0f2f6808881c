// The replay's trace: one line per event of the simulated world, in the order they happen
// (which, in the deterministic world, is time order), each starting with the time in
// milliseconds with three decimals.
//
//   <time> mouse flags=0x%04x buttons=0x%04x data=<signed> x=<int> y=<int>
//   <time> utility <hex bytes>                  a read of the utility's client ended with a frame
//   <time> utility status=0x%08x                a read of the utility's client failed
//   <time> ioctl <NAME> status=0x%08x bytes=<n> [hex output]
//   <time> serial-out <hex bytes>               a write request reached the COM port
//   <time> pnp <action> status=0x%08x           a Plug and Play action ended
//   <time> power <D0|D3> status=0x%08x          a device power request ended
//   <time> open error=<n>                       the client could not open the control device
//   <time> app ..., <time> registry ...          the configuration utility (desktop_commands.h)
//
// Thread-safe; once closed it writes nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/kernel/mouse_class.h"
#include "orv/nt_status.h"
#include "sim/kernel/sim_kernel.h"

namespace orv::tools {

// Bytes as two lowercase hex digits each, separated by single blanks.
std::string HexBytes(const uint8_t* bytes, size_t count);

class TraceWriter {
public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}

    // A record the mouse class consumed.
    void Mouse(sim::Time time, const kernel::MouseInputData& record);
    // A frame the utility's client read.
    void Utility(sim::Time time, const uint8_t* bytes, size_t count);
    // A read of the utility's client that ended without a frame.
    void UtilityStatus(sim::Time time, NtStatus status);
    // A control request of the utility's client ended: its status and output.
    void Ioctl(sim::Time time, std::string_view name, NtStatus status,
               const std::vector<uint8_t>& output);
    // The bytes of a write request the COM port received.
    void SerialOut(sim::Time time, const std::vector<uint8_t>& bytes);
    // Bytes lost because the COM port's receive queue was full, as a serial driver counts them.
    void SerialOverrun(sim::Time time, uint64_t lost);
    void Pnp(sim::Time time, std::string_view action, NtStatus status);
    void Power(sim::Time time, std::string_view state, NtStatus status);
    // The COM port was removed or arrived ("remove COM3"): the outcome.
    void Port(sim::Time time, std::string_view change, NtStatus status);
    // The client could not open the control device: the Win32 error it got.
    void OpenFailed(sim::Time time, uint32_t error);

    // A line of another kind (the utility's "app ..." and "registry ..." lines).
    void Event(sim::Time time, std::string_view kind, std::string_view text) {
        Line(time, kind, text);
    }

    // Nothing is written from now on.
    void Close();

private:
    void Line(sim::Time time, std::string_view kind, std::string_view text);

    std::mutex lock_;
    bool closed_ = false;
    std::ostream& out_;
};

}  // namespace orv::tools
