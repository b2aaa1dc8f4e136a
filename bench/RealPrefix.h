// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// A system.reg as players have it, for the benchmarks: made once by the installed Wine
// (wineboot -i) and kept under the build folder; where wine is missing, written by a
// generator in the same shapes and of the same size.
namespace bench {

struct RealSystemReg {
    std::filesystem::path File;
    std::filesystem::path Prefix; // the Wine prefix it belongs to; empty when generated
    bool FromWine = false;
};

// cacheDir: a folder under the build folder that survives between runs.
RealSystemReg MakeRealSystemReg(const std::filesystem::path& cacheDir);

// A system.reg of at least the given size in the shapes Wine writes: keys with their time
// lines, texts with escapes, dwords, hex data over continued lines, a 64-bit preamble.
std::string GeneratedSystemReg(std::size_t size);

} // namespace bench
