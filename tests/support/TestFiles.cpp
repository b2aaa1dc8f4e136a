// SPDX-License-Identifier: MIT
#include "support/TempPrefix.h"

#include <fstream>
#include <iterator>

namespace testing_support {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string instead of an
// error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file. A failure to open or write is not reported.
void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace testing_support
