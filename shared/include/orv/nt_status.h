// The status codes the driver returns (the system's NT status values). The names are the
// system's own, so this header must not meet the system's headers in one translation unit.
#pragma once

#include <stdint.h>

#if defined(STATUS_SUCCESS) || defined(STATUS_TIMEOUT) || defined(STATUS_PENDING)
#error "orv/nt_status.h and the system's status macros cannot share a translation unit"
#endif

namespace orv {

using NtStatus = int32_t;

// The top bit marks warnings (0x8...) and errors (0xC...), which are negative as signed numbers.
// Informational codes such as STATUS_PENDING, 0x103, count as success, so callers that care must
// compare for them explicitly.
constexpr bool NtSuccess(NtStatus status) {
    return status >= 0;
}

// The unsigned 32-bit form in which statuses are written and printed.
constexpr NtStatus StatusFromBits(uint32_t bits) {
    // Keeps the bit pattern: 0xC0000001 becomes -1073741823. Values from 0x80000000 up do not fit
    // int32_t, so they need this explicit cast.
    return static_cast<NtStatus>(bits);
}

inline constexpr NtStatus STATUS_SUCCESS = StatusFromBits(0x00000000);
// Equal to STATUS_SUCCESS, so a switch cannot have a case for both.
inline constexpr NtStatus STATUS_WAIT_0 = StatusFromBits(0x00000000);
inline constexpr NtStatus STATUS_WAIT_1 = StatusFromBits(0x00000001);
// Passes NtSuccess. After a wait with a time limit, compare with this value to tell expiry from a
// signalled object; STATUS_IO_TIMEOUT below is a different code and an error.
inline constexpr NtStatus STATUS_TIMEOUT = StatusFromBits(0x00000102);
inline constexpr NtStatus STATUS_PENDING = StatusFromBits(0x00000103);
// A warning, so NtSuccess is false, although by the system's convention the buffer may hold the
// part of the data that fitted. STATUS_BUFFER_TOO_SMALL is the error in which nothing usable was
// returned.
inline constexpr NtStatus STATUS_BUFFER_OVERFLOW = StatusFromBits(0x80000005);
inline constexpr NtStatus STATUS_DEVICE_OFF_LINE = StatusFromBits(0x80000010);
inline constexpr NtStatus STATUS_DEVICE_BUSY = StatusFromBits(0x80000011);
inline constexpr NtStatus STATUS_UNSUCCESSFUL = StatusFromBits(0xC0000001);
inline constexpr NtStatus STATUS_NOT_IMPLEMENTED = StatusFromBits(0xC0000002);
inline constexpr NtStatus STATUS_INVALID_HANDLE = StatusFromBits(0xC0000008);
inline constexpr NtStatus STATUS_NO_SUCH_DEVICE = StatusFromBits(0xC000000E);
inline constexpr NtStatus STATUS_INVALID_PARAMETER = StatusFromBits(0xC000000D);
inline constexpr NtStatus STATUS_INVALID_DEVICE_REQUEST = StatusFromBits(0xC0000010);
// Has the form of an error but also serves as a signal: returned from a completion routine, it
// halts further completion of the request, and the driver owns the request again.
inline constexpr NtStatus STATUS_MORE_PROCESSING_REQUIRED = StatusFromBits(0xC0000016);
inline constexpr NtStatus STATUS_ACCESS_DENIED = StatusFromBits(0xC0000022);
inline constexpr NtStatus STATUS_BUFFER_TOO_SMALL = StatusFromBits(0xC0000023);
inline constexpr NtStatus STATUS_OBJECT_NAME_NOT_FOUND = StatusFromBits(0xC0000034);
inline constexpr NtStatus STATUS_OBJECT_NAME_INVALID = StatusFromBits(0xC0000033);
inline constexpr NtStatus STATUS_OBJECT_NAME_COLLISION = StatusFromBits(0xC0000035);
inline constexpr NtStatus STATUS_DATA_ERROR = StatusFromBits(0xC000003E);
inline constexpr NtStatus STATUS_SHARING_VIOLATION = StatusFromBits(0xC0000043);
inline constexpr NtStatus STATUS_DELETE_PENDING = StatusFromBits(0xC0000056);
inline constexpr NtStatus STATUS_INSUFFICIENT_RESOURCES = StatusFromBits(0xC000009A);
inline constexpr NtStatus STATUS_DEVICE_NOT_CONNECTED = StatusFromBits(0xC000009D);
inline constexpr NtStatus STATUS_NOT_SUPPORTED = StatusFromBits(0xC00000BB);
inline constexpr NtStatus STATUS_CANCELLED = StatusFromBits(0xC0000120);
inline constexpr NtStatus STATUS_IO_TIMEOUT = StatusFromBits(0xC00000B5);
inline constexpr NtStatus STATUS_KEY_DELETED = StatusFromBits(0xC000017C);
inline constexpr NtStatus STATUS_DEVICE_REMOVED = StatusFromBits(0xC00002B6);

}  // namespace orv
