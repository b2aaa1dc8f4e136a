// SPDX-License-Identifier: MIT
// Vantorel's own start, as its main runs it, up to the window's first painted frame.
#include "FirstFrame.h"
#include "app/Startup.h"
#include "platform/ui/Application.h"
#include "platform/ui/qt/QtBackend.h"

int main(int argc, char** argv) {
    platform::ui::TApplication application(argc, argv);
    PrepareApplication();
    platform::ui::ScopedServices services(ProgramServices());
    auto form = OpenMainForm();
    // The first paint comes from the event loop, after the show.
    QuitOnFirstPaint quit;
    platform::ui::qt::WidgetOf(*form)->installEventFilter(&quit);
    return ReportFirstFrame(application.Run());
}
