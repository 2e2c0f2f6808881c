// A headless desktop for the form tests: a window thread on its own clock, the headless backend,
// the program's windows and the user's hands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/forms/headless_backend.h"
#include "sim/forms/headless_user.h"
#include "sim/forms/headless_window_thread.h"
#include "utility/forms/application.h"

namespace orv::sim::forms::testing {

using namespace orv::forms;

class FormsTest : public ::testing::Test {
protected:
    Form& MakeForm(const std::string& name, Bounds bounds = {0, 0, 300, 200}) {
        forms_.push_back(std::make_unique<Form>(app, name, name + " caption", bounds));
        return *forms_.back();
    }

    HeadlessWindowThread thread;
    HeadlessBackend backend;
    Application app{thread, backend};
    HeadlessUser user{app};
    std::vector<std::string> log;

private:
    std::vector<std::unique_ptr<Form>> forms_;
};

}  // namespace orv::sim::forms::testing
