#include "app/window/ScreenshotWriter.h"

#include <algorithm>
#include <vector>

#include <stb_image_write.h>

#include "render/Gl.h"

namespace app {

bool ScreenshotWriter::Write(const std::filesystem::path& file, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top, PNG rows top to bottom; the window is opaque, so its alpha is
    // left out.
    const size_t in = static_cast<size_t>(width) * 4, out = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> rgb(out * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = pixels.data() + static_cast<size_t>(height - 1 - y) * in;
        unsigned char* to = rgb.data() + static_cast<size_t>(y) * out;
        for (int x = 0; x < width; ++x, from += 4, to += 3) std::copy_n(from, 3, to);
    }
    // The lightest compression: a screenshot is read back by tests and people, and stb's
    // default level costs more time than the frame it shows.
    stbi_write_png_compression_level = 1;
    return stbi_write_png(file.c_str(), width, height, 3, rgb.data(), static_cast<int>(out)) != 0;
}

}  // namespace app
