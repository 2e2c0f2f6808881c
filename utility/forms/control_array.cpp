#include "utility/forms/control_array.h"

namespace orv::forms {

ControlArray::ControlArray(const Form& form, ControlKind kind, std::string_view name, int count)
    : form_(form), name_(name) {
    for (int index = 0; index < count; ++index) {
        controls_.push_back(form.bind(kind, name, index));
    }
}

Control& ControlArray::operator[](int index) const {
    if (index < 0 || index >= size()) {
        return form_.control(name_, index);
    }
    return controls_[static_cast<std::size_t>(index)];
}

}  // namespace orv::forms
