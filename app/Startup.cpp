// SPDX-License-Identifier: MIT
#include "app/Startup.h"

#include "app/SetupNotice.h"
#include "catalog/ServerData.h"
#include "platform/ui/Application.h"

void PrepareApplication() {
    platform::ui::SetApplicationTitle("Vantorel");
    // Without an application object only the title is set.
    if (platform::ui::TApplication* application = platform::ui::Application()) {
        application->Initialize();
        application->SetDesktopFileName(VANTOREL_APP_ID);
    }
}

platform::ui::Services ProgramServices() {
    platform::ui::Services services = platform::ui::Services::Defaults();
    // Only the pending-failure hook of the platform defaults is replaced.
    services.PendingFailure = TakeSaveFailure;
    return services;
}

std::unique_ptr<TMainForm> OpenMainForm() {
    auto form = std::make_unique<TMainForm>();
    {
        // The notice lives only for the start-up handler and is gone before the window is shown.
        ScopedSetupNotice notice; // a first start waits for Wine to make the prefix
        platform::ui::Guard([&form] { form->FormCreate(form.get()); });
    }
    form->Show();
    return form;
}
