#include "controls/HyperTextBox.h"

THyperTextBox::THyperTextBox(QWidget* owner) : THoverColors<TEdit>(owner) {}
