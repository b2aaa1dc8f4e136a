#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// The few file operations the program needs, with errors as texts rather than exceptions:
// the data file's callers decide what a failure means.
namespace platform {

// An entry exists at the path and is not a folder (a link counts as what it points to).
bool FileExists(const std::filesystem::path& path);

// Replaces the file's whole content so that, whatever happens, the path holds either the
// old content or the new one in full: a temporary file in the same folder is written,
// flushed, renamed over the old one, and the folder flushed. An existing file keeps its
// permissions, and one that may not be written is left alone. Returns an empty text on
// success, otherwise why it failed.
std::string ReplaceFileContents(const std::filesystem::path& path, const void* data,
                                std::size_t size);

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The text of an errno value.
std::string ErrorText(int error);

} // namespace platform
