#pragma once

#include "platform/Result.h"
#include "platform/wine/RegistryText.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The prefix's system.reg as a file: read whole, and replaced durably with a change spliced
// in, written straight from the text read.
namespace platform {

struct RegistryFile {
    std::filesystem::path Path; // where the content lives (a link to it is followed)
    std::string Text;
};

Result<RegistryFile> ReadRegistryFile(const std::filesystem::path& path);

// Replaces the file's content with its text and the splices applied, so that whatever
// happens the file holds either the old content or the new one in full: a temporary file
// beside it is written, flushed, renamed over it, and the folder flushed. Owner and mode
// are kept as far as the system allows; where it does not, the standard error says so.
Result<void> ReplaceSpliced(const RegistryFile& file, const std::vector<wine::Splice>& splices);

// Removes the temporary files killed runs left beside the file.
void RemoveLeftOverTemps(const std::filesystem::path& path);

} // namespace platform
