#include "app/Startup.h"

#include "catalog/ServerData.h"
#include "platform/ui/Application.h"

void PrepareApplication() {
    platform::ui::InitializeApplicationLook();
    platform::ui::SetApplicationTitle("Vantorel");
    platform::ui::SetPendingFailureSource(TakeSaveFailure);
}
