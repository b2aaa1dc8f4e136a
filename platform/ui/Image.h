// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace platform::ui {

// The platform's picture control: it holds a picture, and its own reaction to a picture
// change is to take the graphic's size (when sizing itself) and repaint. A picture that
// cannot be drawn is told once, after the paint, in the standard error box.
class TImage : public TGraphicControl {
public:
    explicit TImage(TWinControl* parent = nullptr);
    ~TImage() override;

    TPicture& Picture() { return picture_; }

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

    // How often the control's own reaction to a picture change has run: the one sign of
    // that reaction outside the control, which a repaint alone cannot show (tests read it).
    int PictureReactions() const { return reactions_; }

    void Paint(TCanvas& canvas) override;

private:
    void OwnPictureReaction(TPicture* sender);
    void SizeToGraphic();

    TPicture picture_;
    bool transparent_ = false;
    bool stretch_ = false;
    bool autoSize_ = false;
    int reactions_ = 0;
    const TGraphic* failedGraphic_ = nullptr;
};

} // namespace platform::ui
