#pragma once
// The SDL window and its GL context: OpenGL ES 3.0, or desktop GL 3.3 core where ES is not
// offered. It starts SDL's video, controller and event parts and, when destroyed, ends SDL.

#include <SDL.h>

#include "platform/math/Math.h"

namespace app {

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // `width` × `height` window pixels at start; `vsync` follows the display, else frames
    // draw as fast as they can. Throws std::runtime_error with a one-line reason.
    void Open(int width, int height, bool vsync);

    // Re-reads the drawable size (a resize, full screen, a high-DPI display); once a frame.
    void UpdateSize();
    int width() const { return _width; }    // drawable pixels
    int height() const { return _height; }

    // Window coordinates (y down, in window points) to screen pixels (y up, drawable pixels),
    // as platform::Input takes them.
    platform::Vec2 ToScreen(float windowX, float windowY) const;
    // The window's size in points (1 × 1 when SDL cannot tell).
    void PointSize(int& width, int& height) const;

    void ToggleFullScreen();
    void Swap();

private:
    SDL_Window* _window = nullptr;      // destroyed here
    SDL_GLContext _context = nullptr;   // deleted here
    int _width = 0, _height = 0;
};

}  // namespace app
