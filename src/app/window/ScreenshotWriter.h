#pragma once
// Writes what the window shows as a PNG, for --screenshot: the frame just drawn, read back
// from the GL context before the buffers swap.

#include <filesystem>

namespace app {

class ScreenshotWriter {
public:
    // `width` × `height` drawable pixels, opaque, top row first. False when the file cannot
    // be written.
    static bool Write(const std::filesystem::path& file, int width, int height);
};

}  // namespace app
