#include "app/Startup.h"

#include "catalog/ServerData.h"
#include "platform/ui/Application.h"

#include <QGuiApplication>

void PrepareApplication() {
    platform::ui::InitializeApplicationLook();
    platform::ui::SetApplicationTitle("Vantorel");
    QGuiApplication::setDesktopFileName("io.github.vantorel.Vantorel");
    platform::ui::SetPendingFailureSource(TakeSaveFailure);
}
