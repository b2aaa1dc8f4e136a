// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace testing_support {

// Runs the check in a child process that, when this one is root, has become the user
// nobody, so that file permissions bind as they do for a player. Returns the check's
// result (its exit status), or -1 when the child died otherwise.
int RunUnprivileged(const std::function<int()>& check);

} // namespace testing_support
