#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Ends the program at the first paint of the watched window.
class QuitOnFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QCoreApplication::exit(0);
        }
        return false;
    }
};
