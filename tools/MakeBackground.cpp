// SPDX-License-Identifier: MIT
// Draws the window's background (a black rounded panel framed by a dark, swirled
// violet-grey pattern, 294 x 120) and writes it as a progressive JPEG in 14 scans, in the
// stored form the window reads: a length byte, "TJPEGImage", a 32-bit byte count, the bytes.
//   make_background OUTPUT [QUALITY]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 294;
constexpr int kHeight = 120;

// Inside the rounded rectangle of the panel.
bool InPanel(int x, int y) {
    const double left = 7, top = 7, right = kWidth - 8, bottom = kHeight - 8, radius = 9;
    // The nearest point of the rectangle inset by the radius to (x, y); along straight edges dx or
    // dy is zero, so only the corners curve. Example: (7, 7) clamps to (16, 16), about 12.7 away,
    // more than 9, so that corner pixel falls outside the panel.
    double cx = x < left + radius ? left + radius : (x > right - radius ? right - radius : x);
    double cy = y < top + radius ? top + radius : (y > bottom - radius ? bottom - radius : y);
    double dx = x - cx, dy = y - cy;
    return x >= left && x <= right && y >= top && y <= bottom &&
           dx * dx + dy * dy <= radius * radius;
}

void Swirl(int x, int y, unsigned char* rgb) {
    double u = x / 18.0, v = y / 14.0;
    double angle = std::sin(u * 0.9 + std::cos(v * 1.3)) + std::cos(v * 0.8 - std::sin(u * 0.7));
    double swirl = 0.5 + 0.5 * std::sin(3.0 * angle + 0.35 * std::hypot(x - 147.0, y - 60.0) / 6.0);
    double fine = 0.5 + 0.5 * std::sin(1.7 * x * 0.5 + 5.0 * std::sin(y * 0.45 + x * 0.08));
    // Unsigned multiplication wraps modulo 2^32; the top four bits, 0..15, minus 7.5 give the
    // grain.
    unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    hash = (hash ^ (hash >> 13)) * 1274126177u;
    double grain = static_cast<double>(hash >> 28) - 7.5; // a stone-like grain
    double base = 30 + 30 * swirl + 18 * fine * swirl + grain * 2.2;
    rgb[0] = static_cast<unsigned char>(base * 0.85);
    rgb[1] = static_cast<unsigned char>(base * 0.72);
    rgb[2] = static_cast<unsigned char>(base * 1.05);
}

// Ss..Se is the coefficient band and Ah/Al the bit positions before and after the scan; Ah 0 means
// a first pass.
void SetScan(jpeg_scan_info& scan, std::initializer_list<int> components, int ss, int se, int ah,
             int al) {
    scan.comps_in_scan = static_cast<int>(components.size());
    int i = 0;
    for (int c : components) {
        scan.component_index[i++] = c;
    }
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_background OUTPUT [QUALITY]\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number; jpeg_set_quality clamps the value into 1..100.
    int quality = argc > 2 ? std::atoi(argv[2]) : 60;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth * kHeight * 3));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>((y * kWidth + x) * 3)];
            if (InPanel(x, y)) {
                p[0] = p[1] = p[2] = 0;
            } else {
                Swirl(x, y, p);
            }
        }
    }

    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates and grows this buffer itself; out and outSize are final after
    // jpeg_finish_compress, and out is released with free.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution colour; the defaults would halve the chroma both ways.
    for (int c = 0; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1; // no subsampling
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.write_Adobe_marker = TRUE;
    // Every bit of every coefficient must appear exactly once. DC goes at Al 1 and is refined in
    // scan 8. Luma AC goes at Al 2 in three bands, to Al 1 in scan 7, then to full precision in
    // bands. Chroma AC goes at Al 1 and is refined in scans 9 and 10. Every AC scan carries one
    // component, as progressive JPEG requires.
    static jpeg_scan_info scans[14];
    SetScan(scans[0], {0}, 0, 0, 0, 1);
    SetScan(scans[1], {1, 2}, 0, 0, 0, 1);
    SetScan(scans[2], {0}, 1, 5, 0, 2);
    SetScan(scans[3], {1}, 1, 63, 0, 1);
    SetScan(scans[4], {2}, 1, 63, 0, 1);
    SetScan(scans[5], {0}, 6, 20, 0, 2);
    SetScan(scans[6], {0}, 21, 63, 0, 2);
    SetScan(scans[7], {0}, 1, 63, 2, 1);
    SetScan(scans[8], {0, 1, 2}, 0, 0, 1, 0);
    SetScan(scans[9], {1}, 1, 63, 1, 0);
    SetScan(scans[10], {2}, 1, 63, 1, 0);
    SetScan(scans[11], {0}, 1, 10, 1, 0);
    SetScan(scans[12], {0}, 11, 30, 1, 0);
    SetScan(scans[13], {0}, 31, 63, 1, 0);
    cinfo.scan_info = scans;
    cinfo.num_scans = 14;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows go top to bottom, 882 bytes each (294 * 3).
        JSAMPROW row = &pixels[static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);

    std::ofstream file(argv[1], std::ios::binary);
    const char name[] = "TJPEGImage";
    // sizeof counts the terminating NUL, so this is 10.
    unsigned char length = sizeof name - 1;
    file.write(reinterpret_cast<const char*>(&length), 1);
    file.write(name, length);
    // Least significant byte first.
    unsigned char count[4] = {
        static_cast<unsigned char>(outSize), static_cast<unsigned char>(outSize >> 8),
        static_cast<unsigned char>(outSize >> 16), static_cast<unsigned char>(outSize >> 24)};
    file.write(reinterpret_cast<const char*>(count), 4);
    file.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(outSize));
    // 15 is the header: one length byte, ten name bytes, four count bytes.
    std::printf("%lu bytes of JPEG, %lu stored\n", outSize, outSize + 15);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return 0;
}
