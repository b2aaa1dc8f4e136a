#pragma once

// What the program sets up before its window: the look, the title "Vantorel", the desktop
// entry its windows belong to, and failed saves reported after each command.
void PrepareApplication();
