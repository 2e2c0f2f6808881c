#include "tools/orvsim/tests/replay_test_support.h"

namespace orv::tools::testing {

// The folder's path is compiled into this file alone, so that every other test file compiles the
// same wherever the source tree lies (and a compiler cache serves it to another clone).
const std::filesystem::path& SamplesFolder() {
    static const std::filesystem::path folder = ORV_SAMPLES_DIR;
    return folder;
}

}  // namespace orv::tools::testing
