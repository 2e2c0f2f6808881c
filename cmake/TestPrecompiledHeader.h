// The precompiled header of the test programs (TestPrecompiledHeader.cmake): GoogleTest and the
// standard library headers the tests include most. System headers only: a project header here
// would rebuild every test file whenever it changed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
