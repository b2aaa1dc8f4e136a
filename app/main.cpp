#include "app/MainUnit.h"
#include "app/Startup.h"
#include "platform/ui/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv); // no command line of its own is read
    PrepareApplication();
    TMainForm form;
    MainForm = &form;
    platform::ui::Guard([&form] { form.FormCreate(&form); });
    form.show();
    int result = QApplication::exec();
    MainForm = nullptr;
    return result;
}
