// SPDX-License-Identifier: MIT
#include "platform/ui/Font.h"

namespace platform::ui {

void TFont::Assign(const TFont& other) {
    if (*this == other) {
        return;
    }
    // The handler is moved out and put back, so the other font's handler is never taken. Equal
    // fonts return early with no call; otherwise OnChange runs once, after all five fields.
    auto handler = std::move(OnChange);
    name_ = other.name_;
    height_ = other.height_;
    bold_ = other.bold_;
    underline_ = other.underline_;
    color_ = other.color_;
    OnChange = std::move(handler);
    if (OnChange) {
        OnChange();
    }
}

} // namespace platform::ui
