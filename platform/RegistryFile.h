// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Result.h"
#include "platform/wine/RegistryText.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The prefix's system.reg as a file: read a part at a time for a lookup, read whole for a
// change, and replaced durably with the change spliced in, written straight from the text.
namespace platform {

struct RegistryFile {
    std::filesystem::path Path; // where the content lives (a link to it is followed)
    std::string Text;
};

Result<RegistryFile> ReadRegistryFile(const std::filesystem::path& path);

// The file read a part at a time, never held whole: a real prefix's is megabytes, and a
// lookup needs one key of it. Its start, up to its first key line, is read on opening.
class RegistryReader {
public:
    static Result<RegistryReader> Open(const std::filesystem::path& path);

    const std::filesystem::path& Path() const { return path_; }
    // What is read and not yet passed over.
    std::string& Held() { return held_; }
    // Appends the next part to the buffer; false at the end, or on an error, which Error()
    // then tells.
    bool ReadMore(std::string& buffer);
    const std::optional<SystemError>& Error() const { return error_; }

private:
    std::filesystem::path path_; // where the content lives (a link to it is followed)
    FileDescriptor file_;
    std::string held_;
    std::optional<SystemError> error_;
};

// Replaces the file's content with its text and the splices applied, so that whatever
// happens the file holds either the old content or the new one in full: a temporary file
// beside it is written, flushed, renamed over it, and the folder flushed. Owner and mode
// are kept as far as the system allows; where it does not, the standard error says so.
Result<void> ReplaceSpliced(const RegistryFile& file, const std::vector<wine::Splice>& splices);

// Removes the temporary files killed runs left beside the file.
void RemoveLeftOverTemps(const std::filesystem::path& path);

} // namespace platform
