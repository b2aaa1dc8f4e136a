#include "platform/ui/Panel.h"

#include "platform/ui/Control.h"

TPanel::TPanel(QWidget* owner) : QWidget(owner) {
    setAutoFillBackground(true);
}

void TPanel::SetColor(TColor color) {
    platform::ui::SetBackgroundColor(*this, color);
}
