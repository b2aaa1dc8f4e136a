// SPDX-License-Identifier: MIT
// A bare Qt window of Vantorel's size, up to its first painted frame: the floor. With
// --text it shows one line of text, which makes Qt read the system's fonts first.
#include "FirstFrame.h"

#include <QApplication>
#include <QLabel>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QLabel window(text ? "Current Server - Battle.net (Default)" : "");
    window.setFixedSize(296, 120);
    QuitOnFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return ReportFirstFrame(QApplication::exec());
}
