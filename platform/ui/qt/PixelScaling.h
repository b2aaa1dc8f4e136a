// SPDX-License-Identifier: MIT
#pragma once

// The window's face is a bitmap font with strikes for scale 1 only. On a scaled screen Qt
// sets its text with the glyphs of scale 1 at the advances of the larger scale, so words
// come out letter-spaced. As the platform does for windows that know no scaling, every
// widget is painted at scale 1 and enlarged pixel for pixel instead.
namespace platform::ui::qt {

// Installs the painting on the application; it acts only where a widget's scale is not 1.
void PaintEveryWidgetAtScaleOne();

} // namespace platform::ui::qt
