#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>

// Files of the host by their host paths: what the platform itself reads and writes (the
// prefix's registry files, the data file once mapped). DOS paths are DosFiles' business.
namespace platform {

// An entry exists at the path and is not a folder (a link counts as what it points to).
bool HostFileExists(const std::filesystem::path& path);

// Replaces the file's whole content so that, whatever happens, the path holds either the
// old content or the new one in full: a temporary file in the same folder is written,
// flushed, renamed over the old one, and the folder flushed. An existing file keeps its
// permissions, and one that may not be written is left alone.
Result<void> ReplaceFileContents(const std::filesystem::path& path, const void* data,
                                 std::size_t size);

// The whole content of a file.
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

} // namespace platform
