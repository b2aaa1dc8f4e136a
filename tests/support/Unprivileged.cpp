// SPDX-License-Identifier: MIT
#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// The child exits with 99 when it cannot drop its privileges. Only the low eight bits of the
// check's result survive the exit, so results lie in 0..255.
int RunUnprivileged(const std::function<int()>& check) {
    pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (geteuid() == 0) {
            const gid_t nogroup = 65534;
            // The group calls come before setuid, because after it the child can no longer change
            // its groups.
            if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(65534) != 0) {
                _exit(99);
            }
        }
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace testing_support
