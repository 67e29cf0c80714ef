#pragma once
// A screenshot of the window tests, read back as RGB rows (the image decoder's implementation is
// compiled once, in tests/app/WindowedTest.cpp).

#include <cstddef>
#include <filesystem>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace testhelpers {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Window pixels: x right, y down from the top-left corner.
    const unsigned char* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
    // Mean of the three channels over the square of half-side `r` round (x, y), 0..255.
    double Lightness(int x, int y, int r) const {
        double sum = 0;
        int n = 0;
        for (int py = y - r; py <= y + r; ++py)
            for (int px = x - r; px <= x + r; ++px, ++n) sum += (at(px, py)[0] + at(px, py)[1] + at(px, py)[2]) / 3.0;
        return sum / n;
    }
};

// The PNG at `file`; an empty picture when it cannot be read.
inline Picture ReadPng(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    if (unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3)) {
        p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

}  // namespace testhelpers
