// The readers of the simulated world's input files. The first byte chooses the reader:
// - even: a registry export file (.reg). Whatever imports must export and import back unchanged,
//   in UTF-8 and in UTF-16LE;
// - odd: a capture file. A malformed line is an input error with its line, never a crash.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "sim/registry/reg_file.h"
#include "tools/orvsim/capture/capture_file.h"
#include "tools/orvsim/capture/input_error.h"

namespace {

namespace registry = orv::sim::registry;

void RoundTrip(const registry::Registry& imported, registry::RegFileEncoding encoding) {
    std::string text;
    try {
        text = registry::SaveRegText(imported, encoding);
    } catch (const std::invalid_argument&) {
        return;  // a name the format cannot carry: refused, as documented
    }
    registry::Registry again;
    try {
        registry::ImportRegText(text, "export.reg", again);
    } catch (const registry::RegFileError& error) {
        orv::fuzz::Fail(error.what());
    }
    if (!(again == imported)) {
        orv::fuzz::Fail("an export did not import back unchanged");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        registry::Registry imported;
        try {
            registry::ImportRegText(text, "fuzz.reg", imported);
        } catch (const registry::RegFileError&) {
            return 0;
        }
        RoundTrip(imported, registry::RegFileEncoding::Utf8);
        RoundTrip(imported, registry::RegFileEncoding::Utf16Le);
        return 0;
    }
    try {
        orv::tools::ParseCapture(text, "fuzz.capture");
    } catch (const orv::tools::InputError&) {
    }
    return 0;
}
