// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/win32/ParentConsole.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
    CommandLine commandLine(ArgumentsOf(argc, argv));
    // A command never makes the application object: it joins the parent's console so its output
    // appears there, and its status is the exit code.
    if (!commandLine.OpensWindow()) {
        UseParentConsole();
        return commandLine.Run();
    }
    // No prefix is applied and no display is checked before the window is made.
    platform::ui::TApplication application(argc, argv);
    PrepareApplication();
    platform::ui::ScopedServices services(ProgramServices());
    auto form = OpenMainForm();
    return application.Run();
}
