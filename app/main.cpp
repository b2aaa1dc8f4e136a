// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "platform/ui/Application.h"

#include <cstdio>

int main(int argc, char** argv) {
    CommandLine commandLine(ArgumentsOf(argc, argv));
    commandLine.ApplyPrefix();
    if (!commandLine.OpensWindow()) {
        return commandLine.Run();
    }
    // The backend would abort without a display; say so before any window is made.
    if (!platform::ui::DisplayAvailable()) {
        std::fputs(NoDisplayText, stderr);
        return 1;
    }
    platform::ui::TApplication application(argc, argv);
    PrepareApplication();
    platform::ui::ScopedServices services(ProgramServices());
    auto form = OpenMainForm();
    return application.Run();
}
