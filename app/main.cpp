// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"
#include "app/Startup.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    CommandLine commandLine(ArgumentsOf(argc, argv), std::vector<std::string>(argv, argv + argc));
    commandLine.ApplyPrefix();
    if (!commandLine.OpensWindow()) {
        QCoreApplication core(argc, argv);
        return commandLine.Run();
    }
    // Qt would abort without a display; say so before any window is made.
    if (!DisplayAvailable()) {
        std::fputs(NoDisplayText, stderr);
        return 1;
    }
    QApplication application(argc, argv);
    PrepareApplication();
    platform::ui::ScopedServices services(ProgramServices());
    auto form = OpenMainForm();
    return QApplication::exec();
}
