// SPDX-License-Identifier: MIT
#pragma once

// Started from Explorer or a shortcut, a command has no console and nowhere to say an error:
// while it runs, standard error goes to a temporary file, and when the command fails what
// it said there is shown in an error box, so that nothing fails unseen.
class ScopedUnseenErrors {
public:
    ScopedUnseenErrors();
    ScopedUnseenErrors(const ScopedUnseenErrors&) = delete;
    ScopedUnseenErrors& operator=(const ScopedUnseenErrors&) = delete;

    // Shows what was said, when the exit status is a failure's and something was.
    void ShowIfFailed(int status);

private:
    void* file_ = nullptr; // the temporary file, removed when it closes; null when none
};
