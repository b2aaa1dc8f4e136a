// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the machine holds for the program, read without changing or creating anything (the
// Windows build's counterpart of PeekPrefixFile and PeekStoredSetting).
namespace platform::win32 {

// The first size bytes of the file at the DOS path; empty when there is none. A file that is
// there but cannot be read is a failure.
Result<std::optional<std::string>> PeekFile(std::string_view dosPath, std::size_t size);

// A text value of HKEY_LOCAL_MACHINE as a 32-bit program reads it (Windows-1252); empty when
// the key or the value is missing, or the value is no text.
std::optional<std::string> PeekSetting(std::string_view key, std::string_view value);

} // namespace platform::win32
