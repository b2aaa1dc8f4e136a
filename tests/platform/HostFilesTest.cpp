// SPDX-License-Identifier: MIT
// The order of the system calls a durable replace makes, watched through this program's
// own fsync and rename: defined here, they stand in front of the C library's for every call
// the program makes, and pass each call on.
#include "platform/HostFiles.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Only calls made while this is true are logged, so the setup's own write and whatever the test
// framework does outside the replace leave no entries.
bool recording = false;
// Each entry is "fsync " plus a path, or "rename " plus both paths; the test strips off that
// six-character "fsync " prefix.
std::vector<std::string> calls;

// Resolves a descriptor through its /proc link. readlink adds no terminating zero, so the byte
// count n bounds the string, and a failed lookup gives an empty path.
std::string PathOf(int fd) {
    char buffer[4096] = {};
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// RTLD_NEXT finds the next definition after this program's, the C library's, so each wrapper
// forwards the call and returns the real result.
template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    if (recording) {
        calls.push_back("fsync " + PathOf(fd));
    }
    return Next<int (*)(int)>("fsync")(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (recording) {
        calls.push_back(std::string("rename ") + from + " " + to);
    }
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

namespace {

namespace fs = std::filesystem;

TEST(HostFilesTest, TheNewContentIsFlushedBeforeTheRenameAndTheFolderAfter) {
    testing_support::TempPrefix prefix;
    // Canonical, because the paths read back from /proc are resolved ones and must compare equal
    // to this file's path.
    fs::path file = fs::canonical(prefix.Dir()) / "record.dat";
    testing_support::WriteFile(file, "old");
    calls.clear();
    recording = true;
    auto replaced = platform::ReplaceFileContents(file, "new", 3);
    recording = false;
    ASSERT_TRUE(replaced);
    EXPECT_EQ(testing_support::ReadFile(file), "new");
    // Exactly three: the temporary file is flushed, renamed over the target, and then the folder
    // is flushed so that the rename itself reaches the disk.
    ASSERT_EQ(calls.size(), 3u);
    std::string temp = calls[0].substr(6);
    EXPECT_EQ(calls[0].substr(0, 6), "fsync ");
    EXPECT_EQ(fs::path(temp).parent_path(), file.parent_path());
    EXPECT_NE(temp, file.string());
    EXPECT_EQ(calls[1], "rename " + temp + " " + file.string());
    EXPECT_EQ(calls[2], "fsync " + file.parent_path().string());
}

TEST(HostFilesTest, AFailureSaysWhatFailedOnWhichPath) {
    testing_support::TempPrefix prefix;
    fs::path missing = prefix.Dir() / "no-folder" / "record.dat";
    auto replaced = platform::ReplaceFileContents(missing, "x", 1);
    ASSERT_FALSE(replaced);
    // rfind at position 0 checks that the text starts with the failing step and its folder.
    EXPECT_EQ(replaced.Error().Text().rfind("create " + (prefix.Dir() / "no-folder").string(), 0),
              0u)
        << replaced.Error().Text();
    EXPECT_NE(replaced.Error().Text().find("No such file or directory"), std::string::npos);
    auto read = platform::ReadWholeFile(missing);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Error().Text(), "open " + missing.string() + ": No such file or directory");
}

} // namespace
