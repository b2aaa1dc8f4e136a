// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"

#include <string>

namespace platform::ui {

class TEditPeer;

// The platform's single-line edit box, on the desktop's window colour.
//
// Its length limit holds what the user types, pastes or drops, as the platform's edit box
// does; text the program sets is kept whole.
class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text);
    void Clear() { SetText(std::string()); }

    // In characters; 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }

private:
    TEditPeer& EditPeer() const;
    int maxLength_ = 0;
};

} // namespace platform::ui
