#pragma once

#include "platform/ui/Label.h"

#include <string>

// A label that stands for a link: underlined, with the hand pointer; a left press hands
// HREF to the desktop's "open" service.
class TLinkLabel : public TLabel {
public:
    explicit TLinkLabel(QWidget* owner = nullptr);

    // Declared defaults: a property equal to its default is not stored.
    static constexpr bool DefaultAutoColors = true;
    static constexpr TColor DefaultColorUnvisited = clBlue;
    static constexpr TColor DefaultColorVisited = clPurple;

    bool AutoColors() const { return autoColors_; }
    TColor ColorUnvisited() const { return colorUnvisited_; }
    TColor ColorVisited() const { return colorVisited_; }
    const std::string& HREF() const { return href_; }
    bool Visited() const { return visited_; }

    void SetAutoColors(bool value);
    void SetColorUnvisited(TColor color);
    void SetColorVisited(TColor color);
    void SetHREF(std::string target) { href_ = std::move(target); }
    void SetVisited(bool value);

    virtual void UpdateColor();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool autoColors_ = false;
    std::string href_;
    bool visited_ = false;
    TColor colorUnvisited_ = clBlack;
    TColor colorVisited_ = clBlack;
};
