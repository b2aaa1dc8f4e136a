// SPDX-License-Identifier: MIT
#include "platform/TrustedPath.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

// Pushes the path's names so that the first comes off the back first.
void PushNames(std::vector<std::string>& pending, const fs::path& path) {
    // relative_path drops the root, so "/a/b" gives "a" and "b". They are pushed reversed, so "a"
    // is at the back and comes off first.
    std::vector<std::string> names;
    for (const auto& part : path.relative_path()) {
        names.push_back(part.string());
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

} // namespace

// The effective user id is taken once, at construction.
TTrustCheck::TTrustCheck() : user_(geteuid()) {}

// Each group's answer is cached in ownGroups_, because reading the account database is costly.
bool TTrustCheck::GroupIsOnlyUser(gid_t group) {
    auto known = ownGroups_.find(group);
    if (known != ownGroups_.end()) {
        return known->second;
    }
    bool only = false;
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    // An unknown group, or a lookup that fails, counts as not this user's alone.
    if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        int members = 0;
        bool others = false;
        for (char** name = found->gr_mem; *name != nullptr && !others; ++name) {
            struct passwd* member = getpwnam(*name);
            // Any listed member that has no account, or that has another uid, makes the group
            // shared; the loop stops there.
            others = member == nullptr || member->pw_uid != user_;
            ++members;
        }
        // Those whose first group it is are members too.
        setpwent();
        // gr_mem leaves out accounts whose primary group this is, so every account is scanned.
        // Example: group 1000 lists no members, and only uid 1000 has gid 1000, so members is 1
        // and the result is true. A group with no members at all counts as false.
        while (struct passwd* account = getpwent()) {
            if (account->pw_gid == group) {
                others = others || account->pw_uid != user_;
                ++members;
            }
        }
        endpwent();
        only = members > 0 && !others;
    }
    ownGroups_[group] = only;
    return only;
}

std::optional<std::string> TTrustCheck::WhyNotTrusted(const struct stat& st) {
    // The owner is checked first, so a link or sticky folder owned by someone else fails too.
    if (st.st_uid != user_ && st.st_uid != 0) {
        return "it belongs to user " + std::to_string(st.st_uid) + ", not to this user or root";
    }
    // For links and sticky folders, the write bits are never checked.
    if (S_ISLNK(st.st_mode) || (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0)) {
        return std::nullopt;
    }
    if ((st.st_mode & S_IWOTH) != 0) {
        return "every user may change it";
    }
    if ((st.st_mode & S_IWGRP) != 0 && !GroupIsOnlyUser(st.st_gid)) {
        return "the users of group " + std::to_string(st.st_gid) + " may change it";
    }
    return std::nullopt;
}

Result<void> TTrustCheck::CheckPath(const fs::path& path) {
    if (!path.is_absolute()) {
        // A relative path is rejected with EINVAL, since it could not be resolved from the root.
        return SystemError{"trust", path.string(), EINVAL, {}};
    }
    // Resolved a name at a time, so that every link met is judged, and what it leads to.
    std::vector<std::string> pending;
    PushNames(pending, path);
    fs::path at = "/";
    struct stat st {};
    // The root itself is judged before any name below it.
    if (lstat("/", &st) != 0) {
        return LastError("stat", "/");
    }
    if (auto why = WhyNotTrusted(st)) {
        return SystemError{"trust", "/", 0, *why};
    }
    int links = 0;
    while (!pending.empty()) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        // Empty names, as a trailing slash gives, and "." leave the position unchanged.
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // Steps up from where the links so far actually led, so "/a/l/.." is the parent of l's
            // target, as the kernel resolves it.
            at = at.parent_path(); // judged on the way down already
            continue;
        }
        fs::path next = at / name;
        if (lstat(next.c_str(), &st) != 0) {
            return LastError("stat", next.string());
        }
        if (auto why = WhyNotTrusted(st)) {
            return SystemError{"trust", next.string(), 0, *why};
        }
        // Anything that is not a link becomes the current position, and the next name is looked up
        // in it.
        if (!S_ISLNK(st.st_mode)) {
            at = std::move(next);
            continue;
        }
        // Over 40 links fail with ELOOP; this also ends a chain of links that loops back on
        // itself.
        if (++links > kMaxLinks) {
            return SystemError{"resolve", path.string(), ELOOP, {}};
        }
        std::error_code ec;
        fs::path target = fs::read_symlink(next, ec);
        if (ec) {
            return SystemError{"read the link", next.string(), ec.value(), {}};
        }
        // An absolute target restarts at the root. A relative one resolves from the folder holding
        // the link, which is the position already.
        if (target.is_absolute()) {
            at = "/";
        }
        // The target's names come off before the rest. Example: "/a/l/c" with l leading to "x/y"
        // goes on as x, then y, then c.
        PushNames(pending, target);
    }
    return {};
}

Result<void> CheckTrustedPath(const fs::path& path) {
    return TTrustCheck().CheckPath(path);
}

} // namespace platform
