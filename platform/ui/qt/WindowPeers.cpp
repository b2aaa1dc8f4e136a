// SPDX-License-Identifier: MIT
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/qt/ControlPeer.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QProgressBar>
#include <QShowEvent>

// The peers of the controls that are plain windows on the platform: the form, the panel
// and the progress bar.
namespace platform::ui::qt {
namespace {

class FormWidget : public ControlWidget<QWidget> {
public:
    explicit FormWidget(TForm& form) : ControlWidget<QWidget>(form, nullptr), form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // A widget with no linked control closes freely. Otherwise CloseQuery decides; if Tell
        // does not run the lambda, the linked widget's close stays at false.
        bool close = LinkedControl() == nullptr;
        Tell([&](TControl&) { close = form_.CloseQuery(); });
        if (!close) {
            event->ignore();
            return;
        }
        // DoClose is raised before the visible state is reported, and only once the close has been
        // allowed.
        Tell([&](TControl&) {
            form_.DoClose();
            form_.VisibleChangedByPlatform(false);
        });
        event->accept();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Placing happens once, on the first show with a linked control, so later shows keep any
        // position the user chose.
        if (!placed_ && LinkedControl() != nullptr) {
            placed_ = true;
            if (form_.Position() == TPosition::poScreenCenter) {
                CentreOnScreen(*this);
            }
        }
        // Spontaneous show events come from the window system, for example on restoring a
        // minimised window. OnShow is raised only for shows the program asked for.
        if (!event->spontaneous()) {
            Tell([&](TControl&) { form_.DoShow(); });
        }
    }

private:
    TForm& form_;
    bool placed_ = false;
};

class FormPeer : public QtPeer<TFormPeer, FormWidget> {
public:
    explicit FormPeer(TForm& form) : QtPeer(form, new FormWidget(form)), form_(form) { ApplyAll(); }

    // Closing through Qt sends closeEvent, so CloseQuery and DoClose run as they would for the
    // window's own close button.
    void Close() override { Native().close(); }

protected:
    void Apply(TProperty what) override {
        FormWidget& widget = Native();
        switch (what) {
        case TProperty::Caption:
            widget.setWindowTitle(ToQString(form_.Caption()));
            break;
        // Bounds and border share one path because a single border fixes the window's size to its
        // bounds.
        case TProperty::Bounds:
        case TProperty::Border:
            ApplyBorder(widget);
            break;
        case TProperty::Icon:
            // A form without an icon leaves whatever icon the window already has.
            if (form_.Icon()) {
                widget.setWindowIcon(QIcon(QPixmap::fromImage(ImageOf(*form_.Icon()))));
            }
            break;
        default:
            QtPeer::Apply(what);
            break;
        }
    }

private:
    void ApplyBorder(FormWidget& widget) {
        // CustomizeWindowHint limits the title bar to the buttons named in the flags.
        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        unsigned icons = form_.BorderIcons();
        if ((icons & biSystemMenu) != 0) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if ((icons & biMinimize) != 0) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if ((icons & biMaximize) != 0 && form_.BorderStyle() == TBorderStyle::bsSizeable) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
        // Setting flags re-creates the native window and hides a shown one. The flags are compared
        // first so that a plain move or resize leaves the window up.
        if (widget.windowFlags() != flags) {
            widget.setWindowFlags(flags);
        }
        if (form_.BorderStyle() == TBorderStyle::bsSingle) {
            widget.setFixedSize(form_.Width(), form_.Height());
        } else {
            // The size limits are undone, so a form that was bsSingle is no longer locked to its
            // old size.
            widget.setMinimumSize(0, 0);
            widget.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            widget.resize(form_.Width(), form_.Height());
        }
        // Only a designed position moves the window; poScreenCenter is handled when the window is
        // first shown.
        if (form_.Position() == TPosition::poDesigned) {
            widget.move(form_.Left(), form_.Top());
        }
    }

    TForm& form_;
};

class PanelPeer : public QtPeer<TControlPeer, ControlWidget<QWidget>> {
public:
    explicit PanelPeer(TPanel& panel)
        : QtPeer(panel, new ControlWidget<QWidget>(panel, ParentWidgetOf(panel))) {
        ApplyAll();
    }
};

class ProgressBarPeer : public QtPeer<TControlPeer, ControlWidget<QProgressBar>> {
public:
    explicit ProgressBarPeer(TProgressBar& bar)
        : QtPeer(bar, new ControlWidget<QProgressBar>(bar, ParentWidgetOf(bar))), bar_(bar) {
        Native().setTextVisible(false);
        ApplyAll();
    }

protected:
    void Apply(TProperty what) override {
        if (what == TProperty::Style) {
            if (bar_.Style() == TProgressBarStyle::pbstMarquee) {
                Native().setRange(0, 0); // no end known: the bar just moves
            } else {
                // Every style other than marquee uses the fixed range 0 to 100; every other
                // property goes to the shared peer code.
                Native().setRange(0, 100);
            }
            return;
        }
        QtPeer::Apply(what);
    }

private:
    TProgressBar& bar_;
};

} // namespace
} // namespace platform::ui::qt

namespace platform::ui::backend {

std::unique_ptr<TFormPeer> NewFormPeer(TForm& form) {
    return std::make_unique<qt::FormPeer>(form);
}

std::unique_ptr<TControlPeer> NewPanelPeer(TPanel& panel) {
    return std::make_unique<qt::PanelPeer>(panel);
}

std::unique_ptr<TControlPeer> NewProgressBarPeer(TProgressBar& bar) {
    return std::make_unique<qt::ProgressBarPeer>(bar);
}

} // namespace platform::ui::backend
