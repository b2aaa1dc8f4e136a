// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Label.h"

#include <string>

// A label that stands for a link: underlined, with the hand pointer; a left press hands
// HREF to the desktop's "open" service.
class TLinkLabel : public platform::ui::TLabel {
public:
    explicit TLinkLabel(platform::ui::TWinControl* owner = nullptr);

    // Declared defaults: a property equal to its default is not stored.
    static constexpr bool DefaultAutoColors = true;
    static constexpr platform::ui::TColor DefaultColorUnvisited = platform::ui::clBlue;
    static constexpr platform::ui::TColor DefaultColorVisited = platform::ui::clPurple;

    bool AutoColors() const { return autoColors_; }
    platform::ui::TColor ColorUnvisited() const { return colorUnvisited_; }
    platform::ui::TColor ColorVisited() const { return colorVisited_; }
    const std::string& HREF() const { return href_; }
    bool Visited() const { return visited_; }

    void SetAutoColors(bool value);
    void SetColorUnvisited(platform::ui::TColor color);
    void SetColorVisited(platform::ui::TColor color);
    void SetHREF(std::string target) { href_ = std::move(target); }
    void SetVisited(bool value);

    virtual void UpdateColor();

    // The label's own press handling first, then a left press opens HREF.
    void MouseDown(platform::ui::TMouseButton button, int x, int y) override;

private:
    bool autoColors_ = false;
    std::string href_;
    bool visited_ = false;
    platform::ui::TColor colorUnvisited_ = platform::ui::clBlack;
    platform::ui::TColor colorVisited_ = platform::ui::clBlack;
};
