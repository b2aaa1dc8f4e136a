// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Whether a host file is safely this user's to run: nobody but this user and root can have
// put it there or changed it. Another user's file, or one in a folder that others may write,
// could be anything by the time it runs.
namespace platform {

class TTrustCheck {
public:
    TTrustCheck();

    // Why an entry (as lstat gives it) could be changed by someone other than this user or
    // root; empty when it cannot. It must belong to this user or root, and may be written by
    // no one else: not by others, and by its group only when that group holds this user
    // alone (a per-user group, as Debian makes them). A folder with the sticky bit may be
    // open to all, as /tmp is: each entry in it stays its owner's. A link's own mode means
    // nothing, its owner does.
    std::optional<std::string> WhyNotTrusted(const struct stat& st);

    // The path's file and every folder above it, following each link on the way (the link
    // itself and where it leads), pass WhyNotTrusted. The error names the first that does
    // not, and why.
    Result<void> CheckPath(const std::filesystem::path& path);

private:
    bool GroupIsOnlyUser(gid_t group);

    uid_t user_;
    std::map<gid_t, bool> ownGroups_;
};

// TTrustCheck().CheckPath(path).
Result<void> CheckTrustedPath(const std::filesystem::path& path);

} // namespace platform
