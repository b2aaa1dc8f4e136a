// SPDX-License-Identifier: MIT
#include "app/SetupNotice.h"

#include "platform/ui/Graphics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Services.h"

#include <algorithm>

using namespace platform::ui;

namespace {

constexpr int kMargin = 11;
constexpr int kSpacing = 6;
constexpr int kBarHeight = 16;
constexpr int kMinimumWidth = 200;

} // namespace

TSetupNotice::TSetupNotice(const std::filesystem::path& prefix) {
    SetName("SetupNotice");
    SetCaption("Vantorel");
    SetBorderIcons(0);
    SetBorderStyle(TBorderStyle::bsSingle);
    // Every close request is refused, so the close box does nothing; the notice goes only when its
    // owner destroys it.
    OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    const std::string text = "Setting up the Wine prefix in " + prefix.string() + "\u2026";
    SetupText = new TLabel(this);
    SetupText->SetName("SetupText");
    SetupText->SetCaption(text);
    TSize extent = TextExtent(SetupText->Font(), text);
    // The label and the bar share one width of at least 200 pixels: a text measuring 150 wide gets
    // 200, one measuring 340 keeps 340.
    int width = std::max(extent.Width, kMinimumWidth);
    SetupText->SetBounds(kMargin, kMargin, width, extent.Height);
    Busy = new TProgressBar(this);
    Busy->SetName("Busy");
    Busy->SetStyle(TProgressBarStyle::pbstMarquee);
    // The bar sits 6 pixels under the text; for a text 15 pixels high its top is 11 + 15 + 6 = 32.
    Busy->SetBounds(kMargin, kMargin + extent.Height + kSpacing, width, kBarHeight);
    SetAccessibleName(text);
    // Wine centres its own "being updated" box; ours stands above it, not under it.
    int clientWidth = width + 2 * kMargin;
    // The height runs to the bar's bottom plus the margin (32 + 16 + 11 = 59), and the width is
    // the shared width plus a margin on each side.
    int clientHeight = Busy->Top() + kBarHeight + kMargin;
    TRect area = ScreenWorkArea();
    int left = area.Left + (area.Width() - clientWidth) / 2;
    // The window is centred across the work area, then raised by its own height plus 48 pixels: a
    // work area 1000 high at top 0 and a height of 59 give (941 / 2) - 59 - 48 = 363.
    int top = area.Top + (area.Height() - clientHeight) / 2 - clientHeight - 48;
    SetPosition(TPosition::poDesigned);
    SetBounds(left, top, clientWidth, clientHeight);
}
