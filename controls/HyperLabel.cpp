#include "controls/HyperLabel.h"

THyperLabel::THyperLabel(QWidget* owner) : THoverColors<TLabel>(owner) {}
