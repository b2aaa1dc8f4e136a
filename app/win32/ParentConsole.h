// SPDX-License-Identifier: MIT
#pragma once

// Vantorel.exe is a windowed program, which Windows starts without a console. For a command
// it joins the console of the program that started it (cmd, PowerShell), so that what it
// says appears there: each standard stream that is not redirected to a file, a pipe or a
// device is reopened on that console. Started from Explorer, there is none, and nothing
// changes.
void UseParentConsole();
