// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A data file that holds one fixed-size record, at a DOS path of the machine: read once
// into memory, replaced whole and durably on every save, and held open between saves.
//
// The held file is the design's handle that "stays open" between saves; nothing is read or
// written through it, but it keeps the file's lifecycle (open, closed) the one the design
// describes. On Windows it is opened with delete sharing, so that a save (this program's or
// another copy's) can replace the file while it is held.
class RecordFile {
public:
    // Binds to the DOS path. The machine is made ready first (Wine sets up a fresh prefix);
    // why it could not be is kept in SetupProblem.
    // Temporary files that a killed save left beside the file are removed.
    explicit RecordFile(std::string_view dosPath);
    ~RecordFile();
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    // Why the Wine prefix could not be made ready, when it could not.
    const std::optional<SystemError>& SetupProblem() const { return setupProblem_; }

    const std::string& DosPath() const { return dosPath_; }
    // Where the file is on the host (on Windows the DOS path itself); empty when the path's
    // drive does not exist.
    const std::filesystem::path& HostPath() const { return host_; }

    // A file (not a folder) is at the path. Only a regular file (through links) is ever
    // read, written or replaced: a FIFO or a device there fails each with its reason.
    bool Exists() const;

    // Creates an empty file at the path and closes it at once.
    Result<void> CreateEmpty() const;

    // Reads the file's first size bytes into record (a shorter file fills only its start)
    // and holds the file open for reading and writing. A file that can be read but not
    // written, for whatever reason, is read all the same and not held: ReadOnly says why.
    Result<void> OpenAndRead(void* record, std::size_t size);
    // Why the file last read could not be opened for writing, when it could not.
    const std::optional<SystemError>& ReadOnly() const { return readOnly_; }

    // Replaces the file's content with the record (closing the held file first) and holds
    // the new file open again.
    Result<void> Replace(const void* record, std::size_t size);

    void Close();
    bool Held() const;

private:
    // The open file: a descriptor on Linux, a handle on Windows.
    struct HeldFile;

    std::string dosPath_;
    std::filesystem::path host_; // empty when the path's drive does not exist
    std::unique_ptr<HeldFile> held_;
    std::optional<SystemError> setupProblem_;
    std::optional<SystemError> readOnly_;
};

} // namespace platform
