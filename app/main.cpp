#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv); // no command line of its own is read
    PrepareApplication();
    platform::ui::ScopedServices services(ProgramServices());
    auto form = OpenMainForm();
    return QApplication::exec();
}
