// SPDX-License-Identifier: MIT
#include "platform/RegistryFile.h"

#include "platform/FileDescriptor.h"
#include "platform/HostFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The start of the temporary file names ReplaceSpliced writes beside the target.
// RemoveLeftOverTemps finds leftovers by this same stem, so both must keep using this one
// constant.
constexpr std::string_view kTempStem = ".system.reg.vantorel-";

// Writes every piece in order, however many writev calls it takes; at most IOV_MAX entries go per
// call. The vector is taken by value because a partly written piece is trimmed in place. Example:
// pieces of 10, 20 and 30 bytes, and writev returns 25: the first piece is passed with 15 left,
// and the second becomes its last 5 bytes.
bool WriteAllVectors(int fd, std::vector<iovec> pieces) {
    std::size_t first = 0;
    while (first < pieces.size()) {
        int count = static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
        ssize_t n = writev(fd, pieces.data() + first, count);
        if (n < 0) {
            // Interrupted before anything was written, so the same batch is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        auto left = static_cast<std::size_t>(n);
        // Skips the pieces that were written whole. Because of >=, a zero-length piece at the
        // front is skipped too, even when nothing was written.
        while (first < pieces.size() && left >= pieces[first].iov_len) {
            left -= pieces[first].iov_len;
            ++first;
        }
        if (left > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return true;
}

// iovec's base pointer is not const, though writev only reads through it; hence the cast.
iovec Piece(const char* data, std::size_t size) {
    return iovec{const_cast<char*>(data), size};
}

// A part is at least this, and as much as is held already, so that a long stretch without
// a key line is read in doubling parts rather than scanned again for every small one.
constexpr std::size_t kPart = 64 * 1024;

} // namespace

// The returned Path is the file the content lives in, so ReplaceSpliced later renames over that
// file; a link leading to it stays a link.
Result<RegistryFile> ReadRegistryFile(const fs::path& path) {
    RegistryFile file;
    file.Path = ContentPath(path);
    auto text = ReadWholeFile(file.Path);
    if (!text) {
        return text.Error();
    }
    file.Text = std::move(*text);
    return file;
}

// The splices are applied in vector order: each must begin at or after the previous one's End, and
// lie within file.Text.
Result<void> ReplaceSpliced(const RegistryFile& file, const std::vector<wine::Splice>& splices) {
    const fs::path& target = file.Path;
    struct stat st {};
    // The target's owner and mode are handed to TakeOverOwnerAndMode, so the new file gets them
    // before any content is written.
    if (stat(target.c_str(), &st) != 0) {
        return LastError("stat", target);
    }
    // The rename would replace even a file that may not be written; honour its mode.
    if (access(target.c_str(), W_OK) != 0) {
        return LastError("open", target);
    }
    // The callback returns the name of the step that failed, or nullptr once the whole content is
    // written.
    auto temp = WriteOwnTemp(
        (target.parent_path() / OwnTempPattern(kTempStem)).string(), [&](int fd) -> const char* {
            if (const char* failed = TakeOverOwnerAndMode(fd, st, target)) {
                return failed;
            }
            // For each splice there are two pieces, the unchanged text before it and its
            // replacement, then one piece for the tail. Example: "abcdef" with one splice (Begin
            // 2, End 4, With "XY") gives "ab", "XY" and "ef".
            std::vector<iovec> pieces;
            pieces.reserve(splices.size() * 2 + 1);
            std::size_t at = 0;
            const std::string& text = file.Text;
            for (const auto& splice : splices) {
                pieces.push_back(Piece(text.data() + at, splice.Begin - at));
                pieces.push_back(Piece(splice.With.data(), splice.With.size()));
                at = splice.End;
            }
            pieces.push_back(Piece(text.data() + at, text.size() - at));
            return WriteAllVectors(fd, std::move(pieces)) ? nullptr : "write";
        });
    if (!temp) {
        return temp.Error();
    }
    // Only after a complete temporary file exists is it put in place of the target.
    return RenameIntoPlace(*temp, target);
}

// Looks in the folder of the content's file, where ReplaceSpliced made its temporaries.
void RemoveLeftOverTemps(const fs::path& path) {
    RemoveLeftOvers(ContentPath(path).parent_path(), kTempStem);
}

Result<RegistryReader> RegistryReader::Open(const fs::path& path) {
    RegistryReader reader;
    reader.path_ = ContentPath(path);
    auto opened = OpenRegularFile(reader.path_, O_RDONLY);
    if (!opened) {
        return opened.Error();
    }
    reader.file_ = std::move(*opened);
    // The lines before the first key say what the file is.
    while (reader.held_.find("\n[") == std::string::npos && reader.ReadMore(reader.held_)) {
    }
    if (reader.error_) {
        return *reader.error_;
    }
    return reader;
}

bool RegistryReader::ReadMore(std::string& buffer) {
    if (error_ || !file_.Valid()) {
        return false;
    }
    std::size_t had = buffer.size();
    // Example: with nothing held, up to 64 KiB is read; with 200 KiB held, up to 200 KiB more.
    std::size_t room = std::max(kPart, had);
    buffer.resize(had + room);
    ssize_t n = 0;
    do {
        n = read(file_.Get(), buffer.data() + had, room);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        // A read error is recorded and then treated like the end of the file.
        error_ = LastError("read", path_);
        n = 0;
    }
    // Shrinks the buffer back to what was actually read, so no unread bytes stay in it.
    buffer.resize(had + static_cast<std::size_t>(n));
    if (n == 0) {
        // Later calls return false at once through the !file_.Valid() check.
        file_.Reset(); // at the end: the file is not needed any more
    }
    return n > 0;
}

} // namespace platform
