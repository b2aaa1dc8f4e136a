// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Programs.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

inline constexpr const char* GameFileName = "Starcraft.exe";
inline constexpr const char* GameNotFoundText = "Starcraft.exe was not found";

// Depth-first search of the folder tree under Folder (a DOS folder ending with '\') for
// FileName: the folder's own file before its subfolders, subfolders in listing order.
// Returns Folder followed by FileName for the first hit, or empty text.
std::string SearchFolder(std::string_view FileName, std::string_view Folder);

// Searches the fixed drives in the drive list's order; the first hit, or empty text. The
// heartbeat, when given, is called now and then, so that a window can keep painting.
std::string FindOnFixedDrives(std::string_view FileName,
                              const std::function<void()>& heartbeat = {});

// Starts the game from GamePath, searching the fixed drives (and saving what was found)
// when that names no file, or one that another user could have put there or changed (why
// goes to standard error). Tells "Starcraft.exe was not found" through setStatus when there
// is no game; throws EOSError when the game cannot be started, or when Wine ends with a
// failure within the watch of the start, its text ending with why (Wine's last words).
// The heartbeat goes to the search and to the watch of the start.
void LaunchGame(const std::function<void(const std::string&)>& setStatus,
                const std::function<void()>& heartbeat = {},
                std::chrono::milliseconds watch = platform::StartWatch);
