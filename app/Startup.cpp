#include "app/Startup.h"

#include "catalog/ServerData.h"
#include "platform/ui/Application.h"

#include <QGuiApplication>

void PrepareApplication() {
    platform::ui::InitializeApplicationLook();
    platform::ui::SetApplicationTitle("Vantorel");
    QGuiApplication::setDesktopFileName("io.github.vantorel.Vantorel");
}

platform::ui::Services ProgramServices() {
    platform::ui::Services services = platform::ui::Services::Defaults();
    services.PendingFailure = TakeSaveFailure;
    return services;
}

std::unique_ptr<TMainForm> OpenMainForm() {
    auto form = std::make_unique<TMainForm>();
    platform::ui::Guard([&form] { form->FormCreate(form.get()); });
    form->show();
    return form;
}
