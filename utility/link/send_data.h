// One queued request to the driver (`cSendData`).
#pragma once

#include <cstdint>
#include <vector>

#include "utility/link/request_kinds.h"

namespace orv::utility {

struct SendData {
    int32_t iotype = kRequestDeviceControl;  // RequestKind: how the request is sent
    int32_t ioctl = 0;                       // control function number, e.g. 0x822
    int32_t SendDelay = 0;
    bool RecvTimerOn = false;
    uint32_t MadeTime = 0;    // tick count when queued
    int32_t BufferSize = -1;  // -1: no bytes
    std::vector<uint8_t> Buffer;

    // Keeps the first `size` values, each reduced to its low 8 bits.
    void SetBuffer(const std::vector<int32_t>& values, int32_t size);
    // The bytes; a request without bytes gives one byte 0.
    std::vector<uint8_t> GetBuffer() const;
};

}  // namespace orv::utility
