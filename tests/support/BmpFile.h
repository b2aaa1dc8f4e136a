// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Graphics.h"

#include <filesystem>

namespace testing_support {

// Writes a picture as an uncompressed 24-bit BMP file, which any viewer opens: for the
// screenshots of a build without an image library.
void WriteBmpFile(const std::filesystem::path& path, const platform::ui::TBitmap& picture);

} // namespace testing_support
