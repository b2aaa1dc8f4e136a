// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Process.h"

#include <cstdio>
#include <cstdlib>

// Runs a helper program of a benchmark; a benchmark whose helper cannot start measures
// nothing, so it stops.
inline int MustRun(const platform::ProcessOptions& options) {
    auto status = platform::RunAndWait(options);
    if (!status) {
        std::fprintf(stderr, "%s\n", status.Error().Text().c_str());
        std::exit(1);
    }
    return *status;
}
