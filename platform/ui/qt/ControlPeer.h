#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/qt/QtBackend.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace platform::ui::qt {

// The link from a widget of this backend to its control; cleared when the control goes.
class ControlLink {
public:
    explicit ControlLink(TControl& control) : control_(&control) {}
    virtual ~ControlLink() = default;
    TControl* LinkedControl() const { return control_; }
    void Unlink() { control_ = nullptr; }

protected:
    // Runs a call into the control through the guard, and only while the control is there.
    template <typename F> void Tell(F&& call) {
        if (control_ != nullptr) {
            TControl* control = control_;
            Guard([&] { call(*control); });
        }
    }

private:
    TControl* control_;
};

// A widget that reports the pointer entering and leaving, and the context menu request, to
// its control.
template <typename Base> class ControlWidget : public Base, public ControlLink {
public:
    template <typename... Args>
    explicit ControlWidget(TControl& control, Args&&... args)
        : Base(std::forward<Args>(args)...), ControlLink(control) {}

protected:
    void enterEvent(QEnterEvent* event) override {
        Base::enterEvent(event);
        Tell([](TControl& c) { c.MouseEnter(); });
    }
    void leaveEvent(QEvent* event) override {
        Base::leaveEvent(event);
        Tell([](TControl& c) { c.MouseLeave(); });
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        bool taken = false;
        QPoint at = event->globalPos();
        Tell([&](TControl& c) { taken = c.ContextPopup({at.x(), at.y()}); });
        if (taken) {
            event->accept();
        } else {
            event->ignore(); // to the parent, as a child without a menu of its own does
        }
    }
};

// What every peer does with the properties all controls share; a peer owns its widget.
class QtControlPeer {
public:
    virtual ~QtControlPeer() = default;
    virtual QWidget* Widget() const = 0;
};

template <typename Interface, typename W> class QtPeer : public Interface, public QtControlPeer {
public:
    QtPeer(TControl& control, W* widget) : control_(control), widget_(widget) {}
    ~QtPeer() override {
        if (widget_) {
            widget_->Unlink();
            delete widget_.data();
        }
    }

    QWidget* Widget() const override { return widget_.data(); }
    W& Native() const { return *widget_; }

    void Invalidate() override { widget_->update(); }

    void Changed(TProperty what) override {
        if (widget_) {
            Apply(what);
        }
    }

protected:
    TControl& Control() const { return control_; }

    // The whole state once, when the widget is new.
    void ApplyAll() {
        for (TProperty what :
             {TProperty::Name, TProperty::Font, TProperty::Color, TProperty::Cursor,
              TProperty::AccessibleName, TProperty::TabStop, TProperty::Enabled, TProperty::Caption,
              TProperty::Border, TProperty::Icon, TProperty::Style, TProperty::Bounds}) {
            Apply(what);
        }
        // A control with a parent shows with it; a window waits to be shown. Qt polishes a
        // widget that is shown explicitly, so only a widget joining a window already on the
        // screen is: polished before its children come, it would be taken for a leaf.
        if (QWidget* parent = widget_->parentWidget()) {
            if (!control_.Visible()) {
                widget_->setVisible(false);
            } else if (parent->isVisible()) {
                widget_->setVisible(true);
            }
        }
    }

    virtual void Apply(TProperty what);
    // The text colour for every state of the widget.
    void ApplyTextColor();
    void ApplyBackground(bool base);

private:
    TControl& control_;
    QPointer<W> widget_;
};

// The widget a control of this parent goes into; null for a window of its own.
QWidget* ParentWidgetOf(const TControl& control);
void ApplyCursor(QWidget& widget, TCursor cursor);

template <typename Interface, typename W> void QtPeer<Interface, W>::ApplyTextColor() {
    QPalette palette = widget_->palette();
    QColor color = ToQColor(control_.FontColor());
    for (auto role : {QPalette::WindowText, QPalette::Text}) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, role, color);
        }
    }
    widget_->setPalette(palette);
}

template <typename Interface, typename W> void QtPeer<Interface, W>::ApplyBackground(bool base) {
    if (control_.Color() == clNone) {
        widget_->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget_->palette();
    QColor color = ToQColor(control_.Color());
    palette.setColor(base ? QPalette::Base : QPalette::Window, color);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(!base);
}

template <typename Interface, typename W> void QtPeer<Interface, W>::Apply(TProperty what) {
    QWidget& widget = *widget_;
    switch (what) {
    case TProperty::Name:
        widget.setObjectName(ToQString(control_.Name()));
        break;
    case TProperty::Bounds:
        widget.setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
        break;
    case TProperty::Visible:
        widget.setVisible(control_.Visible());
        break;
    case TProperty::Enabled:
        widget.setEnabled(control_.Enabled());
        break;
    case TProperty::Font:
        widget.setFont(ToQFont(control_.Font()));
        ApplyTextColor();
        widget.update();
        break;
    case TProperty::Color:
        ApplyBackground(false);
        widget.update();
        break;
    case TProperty::Cursor:
        ApplyCursor(widget, control_.Cursor());
        break;
    case TProperty::AccessibleName:
        widget.setAccessibleName(ToQString(control_.AccessibleName()));
        break;
    case TProperty::TabStop:
        if (auto* windowed = dynamic_cast<const TWinControl*>(&control_)) {
            widget.setFocusPolicy(windowed->TabStop() ? Qt::StrongFocus : Qt::NoFocus);
        }
        break;
    case TProperty::Caption:
        widget.update();
        break;
    case TProperty::Border:
    case TProperty::Icon:
    case TProperty::Style:
        break;
    }
}

} // namespace platform::ui::qt
