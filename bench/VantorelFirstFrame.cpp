// Vantorel's own start, as its main runs it, up to the window's first painted frame.
#include "FirstFrame.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "platform/ui/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    PrepareApplication();
    TMainForm form;
    MainForm = &form;
    platform::ui::Guard([&form] { form.FormCreate(&form); });
    QuitOnFirstPaint quit;
    form.installEventFilter(&quit);
    form.show();
    return QApplication::exec();
}
