// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Files of the host by their host paths: what the platform itself reads and writes (the
// prefix's registry files, the data file once mapped). DOS paths are DosFiles' business.
namespace platform {

// An entry exists at the path and is not a folder (a link counts as what it points to).
bool HostFileExists(const std::filesystem::path& path);

// Opens a regular file (through links) without ever blocking: a FIFO, a device, a socket or
// a folder at the path is refused, and the error names what it is.
Result<FileDescriptor> OpenRegularFile(const std::filesystem::path& path, int flags,
                                       const char* operation = "open");

// Names this program gives its own temporary files and folders: stem, the process id,
// the separator and six characters of mkostemp's or mkdtemp's, so that a later run can tell
// a killed run's leftover from a live one's.
std::string OwnTempPattern(std::string_view stem, char separator = '-');
// Whether the name is one made with OwnTempPattern(stem, separator) by a process that is gone.
bool IsLeftOverOf(std::string_view name, std::string_view stem, char separator = '-');
// Removes the leftovers of killed runs in the folder: only names made with the stem by gone
// processes, and only files or folders of this user (a folder with what it holds).
void RemoveLeftOvers(const std::filesystem::path& folder, std::string_view stem,
                     char separator = '-');

// Removes the temporary files that replaces of the file left behind when their writer was
// killed: only ours (same owner, our naming) and only those whose writer is gone.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Replaces the file's whole content so that, whatever happens, the path holds either the
// old content or the new one in full: a temporary file in the same folder is written,
// flushed, renamed over the old one, and the folder flushed. An existing file keeps its
// owner and mode, and one that may not be written is left alone; anything but a regular file
// (a FIFO, a device) is never opened for writing nor replaced. The temporary file's name
// carries the writer's process id, so a stale one can be told from a live writer's.
Result<void> ReplaceFileContents(const std::filesystem::path& path, const void* data,
                                 std::size_t size);

// Where a path's content lives: a link followed to its target (the path itself when it
// cannot be resolved), so that a replace writes through the link and the link stays a link.
std::filesystem::path ContentPath(const std::filesystem::path& path);

// The first steps of a durable replace: a temporary file of our own made from the pattern
// (OwnTempPattern's, in the target's folder), filled by fill, flushed and closed. fill
// returns the operation that failed, or nullptr. The file is removed when any step fails.
Result<std::string> WriteOwnTemp(std::string pattern,
                                 const std::function<const char*(int fd)>& fill);

// The last step of a durable replace: the flushed and closed temporary file renamed over
// the target, then the folder flushed. The temporary file is removed when the rename fails.
Result<void> RenameIntoPlace(const std::filesystem::path& temp,
                             const std::filesystem::path& target);

// The whole content of a file. One longer than limit is refused before it is read, its size
// in the reason: a file that some other program keeps is not trusted to be small.
Result<std::string> ReadWholeFile(const std::filesystem::path& path,
                                  std::size_t limit = static_cast<std::size_t>(-1));

// At most the first size bytes of a file: all a reader of a fixed-size record needs.
Result<std::string> ReadFileStart(const std::filesystem::path& path, std::size_t size);

// Gives the new file behind fd (one that will replace target) target's owner and mode, as
// far as the system allows: a file that cannot be given away passes to this user, and the
// standard error says so. Returns the operation that failed, or nullptr.
const char* TakeOverOwnerAndMode(int fd, const struct stat& target,
                                 const std::filesystem::path& path);

} // namespace platform
