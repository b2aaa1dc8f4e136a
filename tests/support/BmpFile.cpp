// SPDX-License-Identifier: MIT
#include "support/BmpFile.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {
namespace {

// Appends the low `bytes` bytes of value, least significant first, because BMP fields are
// little-endian: 54 written with 4 bytes gives 36 00 00 00.
void Put(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

void WriteBmpFile(const std::filesystem::path& path, const platform::ui::TBitmap& picture) {
    const auto width = static_cast<std::uint32_t>(picture.Width());
    const auto height = static_cast<std::uint32_t>(picture.Height());
    // Each row is padded to a multiple of four bytes. Width 5 gives 15 bytes of pixels, which
    // rounds up to a stride of 16.
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t headers = 14 + 40;
    std::vector<char> out;
    out.push_back('B');
    out.push_back('M');
    // The file size is the 54 bytes of the two headers plus every padded row.
    Put(out, headers + stride * height, 4);
    Put(out, 0, 4);
    Put(out, headers, 4);
    Put(out, 40, 4); // BITMAPINFOHEADER
    Put(out, width, 4);
    Put(out, height, 4); // positive: rows bottom first
    Put(out, 1, 2);
    Put(out, 24, 2);
    Put(out, 0, 4); // BI_RGB
    Put(out, stride * height, 4);
    Put(out, 2835, 4); // 72 dots per inch
    Put(out, 2835, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    // Rows go out from the last to the first, because a positive height stores the bottom row
    // first.
    for (int y = picture.Height() - 1; y >= 0; --y) {
        std::size_t start = out.size();
        for (int x = 0; x < picture.Width(); ++x) {
            auto colour = static_cast<std::uint32_t>(picture.Pixel(x, y)); // 0x00BBGGRR
            // BMP stores each pixel as blue, green, red, so the bytes are taken from the high one
            // down.
            out.push_back(static_cast<char>((colour >> 16) & 0xFF));
            out.push_back(static_cast<char>((colour >> 8) & 0xFF));
            out.push_back(static_cast<char>(colour & 0xFF));
        }
        // Fills the row with zeros up to the stride. When the pixels already fill it, nothing is
        // added.
        out.resize(start + stride, '\0');
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // The stream's state covers both the opening and the write, so this one check catches a folder
    // that cannot be written as well as a short write.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace testing_support
