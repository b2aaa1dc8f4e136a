// SPDX-License-Identifier: MIT
#include "platform/Result.h"

#include <cstdio>

namespace platform {

namespace {

// Holds the context ReportReason printed last; AlreadySaid compares error texts against it.
std::string& LastReported() {
    static std::string context;
    return context;
}

} // namespace

void ReportReason(const std::string& context, const SystemError& error) {
    std::fprintf(stderr, "Vantorel: %s: %s\n", context.c_str(), error.Text().c_str());
    LastReported() = context;
}

bool AlreadySaid(const std::string& text) {
    const std::string& context = LastReported();
    // Matches "ctx" or "ctx: reason", but not "ctxmore". An empty context, as before any report,
    // never matches.
    return !context.empty() && text.starts_with(context) &&
           (text.size() == context.size() || text.compare(context.size(), 2, ": ") == 0);
}

} // namespace platform
