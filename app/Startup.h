// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainUnit.h"
#include "platform/ui/Services.h"

#include <memory>

// What the program sets up before its window, once the application object is made: the
// look, the title "Vantorel" and the desktop entry its windows belong to.
void PrepareApplication();

// The services the program runs with: the platform's own, and a failed save told after the
// command that made it.
platform::ui::Services ProgramServices();

// The program's start, for main, its benchmark and the window's tests alike: builds the one
// window, runs its start-up handler through the guard, and shows it.
std::unique_ptr<TMainForm> OpenMainForm();
