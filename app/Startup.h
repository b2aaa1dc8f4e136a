#pragma once

// What the program sets up before its window: the look, the title "Vantorel", and failed
// saves reported after each command.
void PrepareApplication();
