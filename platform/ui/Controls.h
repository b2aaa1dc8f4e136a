// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Font.h"
#include "platform/ui/Object.h"
#include "platform/ui/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class TCanvas;
class TControlPeer;
class TPopupMenu;
class TWinControl;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, int X, int Y)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// What a control's backend object follows; the peer reads the new value from the control.
enum class TProperty {
    Name,
    Bounds,
    Visible,
    Enabled,
    Font,
    Color,
    Cursor,
    Caption,
    AccessibleName,
    TabStop,
    Border,
    Icon,
    Style
};

// A control: its place in its parent in logical pixels, its font, colours and pointer, and
// the mouse events. The control keeps every property; the backend object behind it (its peer)
// shows them and reports what the user does. A control is freed by its parent, or by whoever
// made it if that comes first.
class TControl : public TObject {
public:
    explicit TControl(TWinControl* parent);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetName(std::string name) override;

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    TRect BoundsRect() const { return bounds_; }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    virtual void SetBounds(int left, int top, int width, int height);

    // The control's own setting; it shows when its parents show too.
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    // A change of the font's colour repaints; setting the colour it has does nothing.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    TColor FontColor() const { return font_.Color(); }
    void SetFontColor(TColor color) { font_.SetColor(color); }

    // The background; clNone lets what is behind show through.
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // What a screen reader says for the control.
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

    void Invalidate();

    // What a click does, whether the mouse made it or a program: raises OnClick.
    virtual void Click();

    TNotifyEvent OnClick;
    // Raised by the press, after the control has taken the mouse.
    TMouseEvent OnMouseDown;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TContextPopupEvent OnContextPopup;

    // Reported by the backend, in the control's own coordinates. A left press and a left
    // release over the control make a click.
    virtual void MouseDown(TMouseButton button, int x, int y);
    virtual void MouseUp(TMouseButton button, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // A right click over the control (or a child that has no menu of its own), at a screen
    // position: OnContextPopup, else the popup menu. Returns whether either took it.
    virtual bool ContextPopup(TPoint screen);
    // The platform hid or closed the control itself.
    void VisibleChangedByPlatform(bool value) { visible_ = value; }

    TControlPeer* Peer() const { return peer_.get(); }

protected:
    // Called once by the constructor of the class that makes the peer.
    void AttachPeer(std::unique_ptr<TControlPeer> peer);
    void Changed(TProperty what);

private:
    TWinControl* parent_;
    std::unique_ptr<TControlPeer> peer_;
    TRect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    bool pressed_ = false;
    TFont font_;
    TColor color_ = clNone;
    TCursor cursor_ = crDefault;
    std::string caption_;
    std::string accessibleName_;
    TPopupMenu* popupMenu_ = nullptr;
};

// A control with a window of its own on the platform, which can hold other controls.
class TWinControl : public TControl {
public:
    explicit TWinControl(TWinControl* parent);
    // Frees the controls it still holds, the last made first.
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return controls_; }
    // Whether the keyboard's Tab reaches the control.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    bool tabStop_ = false;
};

// A control without a window of its own: it draws itself through a canvas.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TWinControl* parent);

    // Draws the control in its own coordinates; the backend calls it for every paint.
    virtual void Paint(TCanvas& canvas) = 0;
};

} // namespace platform::ui
