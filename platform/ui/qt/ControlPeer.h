// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/qt/QtBackend.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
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

// What every peer does with the properties all controls share, written once for all peer
// types: the widget follows the control.
void ApplyShared(QWidget& widget, const TControl& control, TProperty what);
// The text colour for every state of the widget.
void ApplyTextColor(QWidget& widget, TColor color);
// The background colour as the window's (filled by Qt) or as the field's (base) colour.
void ApplyBackground(QWidget& widget, TColor color, bool base);
// The whole state once, when the widget is new.
void ApplyAll(QWidget& widget, const TControl& control,
              const std::function<void(TProperty)>& apply);

// The widget a control of this parent goes into; null for a window of its own.
QWidget* ParentWidgetOf(const TControl& control);
void ApplyCursor(QWidget& widget, TCursor cursor);

// A peer owns its widget and hands the control's changes to it.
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
    void ApplyAll() {
        qt::ApplyAll(*widget_, control_, [this](TProperty what) { Apply(what); });
    }
    virtual void Apply(TProperty what) { ApplyShared(*widget_, control_, what); }

private:
    TControl& control_;
    QPointer<W> widget_;
};

} // namespace platform::ui::qt
