// SPDX-License-Identifier: MIT
#include "platform/RecordFile.h"

#include <cstdlib>
#include <string>
#include <windows.h>

namespace platform {
namespace {

// Every open shares everything, delete too: a save replaces the file while this or another
// copy of the program holds it, which without delete sharing fails with a sharing violation.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Only a file on a disk is read or written: a device name at the path is refused.
Result<HANDLE> OpenDataFile(const std::string& path, DWORD access, DWORD disposition,
                            const char* operation) {
    HANDLE file = CreateFileA(path.c_str(), access, kShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError(operation, path);
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return SystemError{operation, path, 0, "it is a device, not a file"};
    }
    return file;
}

Result<void> ReadInto(HANDLE file, const std::string& path, void* record, std::size_t size) {
    auto* bytes = static_cast<char*>(record);
    std::size_t done = 0;
    while (done < size) {
        DWORD read = 0;
        if (!ReadFile(file, bytes + done, static_cast<DWORD>(size - done), &read, nullptr)) {
            return LastError("read", path);
        }
        if (read == 0) {
            break; // a short file: the rest stays as it was
        }
        done += read;
    }
    return {};
}

Result<void> WriteAll(HANDLE file, const std::string& path, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        if (!WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &written, nullptr)) {
            return LastError("write", path);
        }
        done += written;
    }
    if (!FlushFileBuffers(file)) {
        return LastError("flush", path);
    }
    return {};
}

// The temporary file a save writes beside the data file, named after the saving process.
std::string TempPath(const std::string& path, DWORD process) {
    return path + "." + std::to_string(process) + ".tmp";
}

bool IsRunning(DWORD process) {
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
    if (handle == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED; // someone else's, and so alive
    }
    bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
    CloseHandle(handle);
    return running;
}

// Removes the temporary files of saves whose process is gone (killed part way).
void RemoveStaleTemporaries(const std::string& path) {
    std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    std::string name = path.substr(folder.size());
    WIN32_FIND_DATAA entry{};
    HANDLE listing = FindFirstFileA((path + ".*.tmp").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::string found = entry.cFileName;
        if (found.size() < name.size() + 6) {
            continue; // matched through its short name
        }
        std::string middle = found.substr(name.size() + 1, found.size() - name.size() - 5);
        char* end = nullptr;
        unsigned long process = std::strtoul(middle.c_str(), &end, 10);
        if (middle.empty() || *end != '\0' || found != TempPath(name, process) ||
            IsRunning(process)) {
            continue;
        }
        DeleteFileA((folder + found).c_str());
    } while (FindNextFileA(listing, &entry));
    FindClose(listing);
}

// Renames the flushed temporary file over the data file: one rename, so that a save killed at
// any point leaves the old record or the new one. Only while another copy of the program
// holds the file does the rename fail; then ReplaceFileA, which replaces a file held with
// delete sharing, does it instead: Wine's moves the old file aside, removes it and then
// moves the new one in, so a save killed in between would leave no file at all.
Result<void> PutInPlace(const std::string& temp, const std::string& path) {
    // A file marked read-only is not replaced (Wine's rename would), and the file keeps its
    // hidden and system marks, as ReplaceFileA does both.
    DWORD kept = GetFileAttributesA(path.c_str());
    if (kept != INVALID_FILE_ATTRIBUTES && (kept & FILE_ATTRIBUTE_READONLY) != 0) {
        DeleteFileA(temp.c_str());
        return SystemError{"replace", path, ERROR_ACCESS_DENIED, {}};
    }
    if (kept != INVALID_FILE_ATTRIBUTES) {
        SetFileAttributesA(temp.c_str(), kept & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                 FILE_ATTRIBUTE_ARCHIVE));
    }
    if (MoveFileExA(temp.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        if (ReplaceFileA(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                         nullptr, nullptr)) {
            return {};
        }
        error = GetLastError();
        // Removed the old file and failed to put the new one in its place: the new one is
        // all that holds the record now, so it is moved there and never removed.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            if (MoveFileExA(temp.c_str(), path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                return {};
            }
            return LastError("rename " + temp + " to", path);
        }
    }
    DeleteFileA(temp.c_str());
    return SystemError{"replace", path, static_cast<int>(error), {}};
}

} // namespace

struct RecordFile::HeldFile {
    explicit HeldFile(HANDLE handle) : Handle(handle) {}
    ~HeldFile() { CloseHandle(Handle); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    HANDLE Handle;
};

// The DOS path is the host path; there is no machine to set up.
RecordFile::RecordFile(std::string_view dosPath) : dosPath_(dosPath), host_(dosPath_) {
    RemoveStaleTemporaries(dosPath_);
}

RecordFile::~RecordFile() = default;
RecordFile::RecordFile(RecordFile&& other) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept = default;

void RecordFile::Close() {
    held_.reset();
}

bool RecordFile::Held() const {
    return held_ != nullptr;
}

bool RecordFile::Exists() const {
    DWORD attributes = GetFileAttributesA(dosPath_.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Result<void> RecordFile::CreateEmpty() const {
    auto file = OpenDataFile(dosPath_, GENERIC_WRITE, OPEN_ALWAYS, "create");
    if (!file) {
        return file.Error();
    }
    CloseHandle(*file);
    return {};
}

Result<void> RecordFile::OpenAndRead(void* record, std::size_t size) {
    Close();
    readOnly_.reset();
    auto file = OpenDataFile(dosPath_, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, "open");
    if (file) {
        held_ = std::make_unique<HeldFile>(*file);
        return ReadInto(*file, dosPath_, record, size);
    }
    // A file we may not write, for whatever reason (its read-only mark, its rights, a
    // read-only disk), still holds the user's catalogue: read it all the same.
    auto readOnly = OpenDataFile(dosPath_, GENERIC_READ, OPEN_EXISTING, "open");
    if (!readOnly) {
        return readOnly.Error();
    }
    HeldFile reader(*readOnly);
    if (auto read = ReadInto(reader.Handle, dosPath_, record, size); !read) {
        return read;
    }
    readOnly_ = file.Error();
    return {};
}

// The new record goes to a temporary file written through to the disk and flushed, which
// then takes the data file's place: whatever happens, the file holds either the old record
// or the new one in full.
Result<void> RecordFile::Replace(const void* record, std::size_t size) {
    Close();
    std::string temp = TempPath(dosPath_, GetCurrentProcessId());
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError("create", temp);
    }
    auto written = WriteAll(file, temp, record, size);
    CloseHandle(file);
    if (!written) {
        DeleteFileA(temp.c_str());
        return written;
    }
    if (auto placed = PutInPlace(temp, dosPath_); !placed) {
        return placed;
    }
    auto reopened = OpenDataFile(dosPath_, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, "open");
    if (!reopened) {
        // The record is on disk; only the handle is missing until the next save.
        ReportReason("holding " + dosPath_ + " open", reopened.Error());
        return {};
    }
    held_ = std::make_unique<HeldFile>(*reopened);
    return {};
}

} // namespace platform
