// SPDX-License-Identifier: MIT
// What only this user and root can have put in place, judged on real files: owners, write
// permissions, sticky folders, per-user groups and the links on the way.
#include "platform/TrustedPath.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::CheckTrustedPath;

// Builds root/a/b/game.exe under a temporary prefix before each test, and skips unless the
// effective user is root, because giving files to user 65534 with chown needs root.
class TrustedPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs a second user";
        }
        root = fs::path(prefix.Dir()) / "t";
        fs::create_directories(root / "a" / "b");
        testing_support::WriteFile(root / "a" / "b" / "game.exe", "MZ");
    }
    testing_support::TempPrefix prefix;
    fs::path root;
};

TEST_F(TrustedPathTest, EachEntryOnTheWayIsJudged) {
    // The uid, and in some cases the gid, that paths are given to so they belong to someone other
    // than this user or root.
    const uid_t other = 65534;
    struct Case {
        const char* name;
        std::function<void(const fs::path& root)> make;
        std::string failsAt; // relative to root; empty when the path passes
        std::string why;
    } cases[] = {
        {"all this user's", [](const fs::path&) {}, "", ""},
        {"the file another user's",
         [&](const fs::path& r) { ASSERT_EQ(chown((r / "a/b/game.exe").c_str(), other, 0), 0); },
         "a/b/game.exe", "it belongs to user 65534, not to this user or root"},
        {"a folder above writable by all",
         [](const fs::path& r) {
             // Writable by all without the sticky bit, so the check is expected to stop at "a"
             // rather than at the file below it.
             fs::permissions(r / "a", fs::perms::others_write, fs::perm_options::add);
         },
         "a", "every user may change it"},
        {"a sticky folder writable by all",
         [](const fs::path& r) {
             // The sticky bit makes a world-writable folder acceptable, so the whole path is
             // expected to pass.
             fs::permissions(r / "a", fs::perms::others_write | fs::perms::sticky_bit,
                             fs::perm_options::add);
         },
         "", ""},
        {"a sticky folder of another user's",
         [&](const fs::path& r) {
             // The sticky bit does not help a folder that another user owns: the failure reason is
             // still the owner.
             fs::permissions(r / "a", fs::perms::sticky_bit, fs::perm_options::add);
             ASSERT_EQ(chown((r / "a").c_str(), other, 0), 0);
         },
         "a", "it belongs to user 65534, not to this user or root"},
        {"writable by a group of several users",
         [&](const fs::path& r) {
             ASSERT_EQ(chown((r / "a/b").c_str(), 0, other), 0); // nogroup: nobody's and more
             fs::permissions(r / "a/b", fs::perms::group_write, fs::perm_options::add);
         },
         "a/b", "the users of group 65534 may change it"},
        {"writable by a group that holds this user alone", // root's, as root's files are
         [](const fs::path& r) {
             fs::permissions(r / "a/b", fs::perms::group_write, fs::perm_options::add);
         },
         "", ""},
        {"a link of another user's on the way",
         [&](const fs::path& r) {
             // The link target "a" is relative, and lchown changes the owner of the link itself,
             // so the link is what is judged.
             fs::create_directory_symlink("a", r / "l");
             ASSERT_EQ(lchown((r / "l").c_str(), other, other), 0);
         },
         "l", "it belongs to user 65534, not to this user or root"},
        {"a link leading into a folder writable by all",
         [](const fs::path& r) {
             fs::create_directories(r / "open" / "b");
             fs::copy_file(r / "a/b/game.exe", r / "open/b/game.exe");
             // Replacing the mode with perms::all gives 0777 without the sticky bit.
             fs::permissions(r / "open", fs::perms::all, fs::perm_options::replace);
             // The target "../open" is resolved from a, and the failure is reported at root/open,
             // so the folder the link leads into is judged by its own name.
             fs::create_directory_symlink("../open", r / "a" / "via");
         },
         "open", "every user may change it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tree, so permissions and links from an earlier case never
        // carry over.
        fs::remove_all(root);
        fs::create_directories(root / "a" / "b");
        testing_support::WriteFile(root / "a" / "b" / "game.exe", "MZ");
        c.make(root);
        fs::path path = root / "a" / "b" / "game.exe";
        // Cases that plant a link send the checked path through it, and fs::exists follows the
        // link.
        if (fs::exists(root / "l")) {
            path = root / "l" / "b" / "game.exe";
        } else if (fs::exists(root / "a" / "via")) {
            path = root / "a" / "via" / "b" / "game.exe";
        }
        auto checked = CheckTrustedPath(path);
        if (c.failsAt.empty()) {
            EXPECT_TRUE(checked) << checked.Error().Text();
            continue;
        }
        EXPECT_FALSE(checked);
        // Error() is only read on a failed result, so a wrongly passing case stops here.
        if (checked) {
            continue;
        }
        // For example, the "a" case expects "trust <root>/a: every user may change it".
        EXPECT_EQ(checked.Error().Text(), "trust " + (root / c.failsAt).string() + ": " + c.why);
    }
}

// Two links that point at each other must fail with ELOOP; a relative path and a missing file fail
// too, while a ".." inside an absolute path still passes.
TEST_F(TrustedPathTest, LinkLoopsAndRelativePathsFail) {
    fs::create_directory_symlink("loop2", root / "loop1");
    fs::create_directory_symlink("loop1", root / "loop2");
    auto looped = CheckTrustedPath(root / "loop1" / "game.exe");
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.Error().Errno, ELOOP);
    EXPECT_FALSE(CheckTrustedPath("a/b/game.exe"));
    EXPECT_FALSE(CheckTrustedPath(root / "a" / "missing.exe"));
    EXPECT_TRUE(CheckTrustedPath(root / "a" / "b" / ".." / "b" / "game.exe"));
}

} // namespace
