// The replay's trace: one line per event of the simulated world, in the order they happen
// (which, in the deterministic world, is time order), each starting with the time in
// milliseconds with three decimals.
//
//   <time> mouse flags=0x%04x buttons=0x%04x data=<signed> x=<int> y=<int>
//   <time> utility <hex bytes>
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "driver/kernel/mouse_class.h"
#include "sim/kernel/sim_kernel.h"

namespace orv::tools {

// Bytes as two lowercase hex digits each, separated by single blanks.
std::string HexBytes(const uint8_t* bytes, size_t count);

class TraceWriter {
public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}

    // A record the mouse class consumed.
    void Mouse(sim::Time time, const kernel::MouseInputData& record);
    // A frame queued for the utility.
    void Utility(sim::Time time, const uint8_t* bytes, size_t count);

private:
    void Line(sim::Time time, std::string_view kind, std::string_view text);

    std::ostream& out_;
};

}  // namespace orv::tools
