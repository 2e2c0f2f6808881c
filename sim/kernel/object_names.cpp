/*
 * Turns the driver's counted UTF-16 names into plain upper-case keys, so that different spellings
 * of one link meet in the same map entry, and walks a device stack to its top.
 */
#include "sim/kernel/object_names.h"

#include <cctype>
#include <cstring>
#include <mutex>

#include "sim/kernel/kernel_state.h"

namespace orv::sim {

std::string Narrow(const kernel::UnicodeString* text) {
    std::string out;
    if (text == nullptr || text->Buffer == nullptr) {
        return out;
    }
    // Length counts bytes, two for each character; no terminator is expected.
    for (uint16_t i = 0; i < text->Length / 2; ++i) {
        const char16_t c = text->Buffer[i];
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string DosDeviceKey(const std::string& name) {
    const std::string upper = Upper(name);
    for (const char* prefix : {"\\\\.\\", "\\DOSDEVICES\\", "\\GLOBAL??\\"}) {
        const size_t length = std::strlen(prefix);
        if (upper.compare(0, length, prefix) == 0) {
            return "\\??\\" + upper.substr(length);
        }
    }
    return upper;
}

kernel::DeviceObject* TopOfStack(kernel::DeviceObject* device) {
    while (device->AttachedDevice != nullptr) {
        device = device->AttachedDevice;
    }
    return device;
}

kernel::DeviceObject* CurrentTopOfStack(kernel::DeviceObject* device) {
    Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    return TopOfStack(device);
}

}  // namespace orv::sim
