/*
 * Holds a request's payload as bytes: SetBuffer replaces what was there and stops at the shorter
 * of size and values, and GetBuffer hands out a copy.
 */
#include "utility/link/send_data.h"

#include <algorithm>

namespace orv::utility {

void SendData::SetBuffer(const std::vector<int32_t>& values, int32_t size) {
    BufferSize = size;
    Buffer.clear();
    if (size <= 0) {
        return;
    }
    const size_t n = std::min(values.size(), static_cast<size_t>(size));
    for (size_t i = 0; i < n; ++i) {
        Buffer.push_back(static_cast<uint8_t>(values[i] & 0xFF));
    }
}

std::vector<uint8_t> SendData::GetBuffer() const {
    if (Buffer.empty()) {
        return {0};
    }
    return Buffer;
}

}  // namespace orv::utility
