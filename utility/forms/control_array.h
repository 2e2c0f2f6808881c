// A control array as a form designer holds it: the controls of one name with the indexes
// 0..count-1 (`opt_rotate(0)` .. `opt_rotate(3)`), bound once when the window is built, so that a
// window's code reaches them by index without naming them again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "utility/forms/form.h"

namespace orv::forms {

class ControlArray {
public:
    // Binds every index from 0 to count - 1; a missing one, or one of another kind, fails here.
    ControlArray(const Form& form, ControlKind kind, std::string_view name, int count);

    // An index outside the array is looked up as the form looks up any control it lacks: it
    // fails with the form's own message.
    Control& operator[](int index) const;
    int size() const { return static_cast<int>(controls_.size()); }
    auto begin() const { return controls_.begin(); }
    auto end() const { return controls_.end(); }

private:
    const Form& form_;
    std::string name_;
    std::vector<std::reference_wrapper<Control>> controls_;
};

}  // namespace orv::forms
