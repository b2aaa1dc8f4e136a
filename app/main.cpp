#include "app/MainUnit.h"
#include "catalog/ServerData.h"
#include "platform/ui/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv); // no command line of its own is read
    platform::ui::InitializeApplicationLook();
    platform::ui::SetApplicationTitle("Vantorel");
    platform::ui::SetPendingFailureSource(TakeSaveFailure);
    TMainForm form;
    MainForm = &form;
    platform::ui::Guard([&form] { form.FormCreate(&form); });
    form.show();
    int result = QApplication::exec();
    MainForm = nullptr;
    return result;
}
