// SPDX-License-Identifier: MIT
// Windows itself is the machine the program works on: there is nothing to set up first.
#include "app/SetupNotice.h"

struct ScopedSetupNotice::Watch {};

ScopedSetupNotice::ScopedSetupNotice() = default;

ScopedSetupNotice::~ScopedSetupNotice() = default;
