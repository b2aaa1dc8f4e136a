// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"

#include <functional>
#include <string>

namespace platform::ui {

// A control's font: the window's one face, "MS Sans Serif" 8 point (11 pixels), by default.
// Assigning a value it already has changes nothing and tells nobody.
class TFont {
public:
    const std::string& Name() const { return name_; }
    int Height() const { return height_; } // in logical pixels
    bool Bold() const { return bold_; }
    bool Underline() const { return underline_; }
    TColor Color() const { return color_; }

    void SetName(const std::string& name) { Set(name_, name); }
    void SetHeight(int pixels) { Set(height_, pixels); }
    void SetBold(bool value) { Set(bold_, value); }
    void SetUnderline(bool value) { Set(underline_, value); }
    // Returns whether the colour changed.
    bool SetColor(TColor color) { return Set(color_, color); }

    // Takes another font's values (one change at most); the handler stays.
    void Assign(const TFont& other);

    bool operator==(const TFont& other) const {
        return name_ == other.name_ && height_ == other.height_ && bold_ == other.bold_ &&
               underline_ == other.underline_ && color_ == other.color_;
    }

    std::function<void()> OnChange;

private:
    template <typename T> bool Set(T& field, const T& value) {
        if (field == value) {
            return false;
        }
        field = value;
        if (OnChange) {
            OnChange();
        }
        return true;
    }

    std::string name_ = "MS Sans Serif";
    int height_ = 11;
    bool bold_ = false;
    bool underline_ = false;
    TColor color_ = clWindowText;
};

} // namespace platform::ui
