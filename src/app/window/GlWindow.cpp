#include "app/window/GlWindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/io/Log.h"
#include "render/Gl.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace {

// A software GL driver takes and frees megabytes of vertex and bin storage every frame. By
// default the C library hands the freed top of its heap back to the system each time, and the
// next frame faults the same memory in again page by page: a sixth of a frame with 300 enemies
// on screen. Keeping this much freed memory lets each frame reuse the last frame's pages.
constexpr int kKeptFreedBytes = 128 << 20;

void KeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, kKeptFreedBytes);
#endif
}

}  // namespace

GlWindow::~GlWindow() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

void GlWindow::Open(int width, int height, bool vsync) {
    KeepFreedMemory();
    // A touch is a touch: no synthetic mouse from fingers, no synthetic fingers from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    _window = SDL_CreateWindow("Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (_window) _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        if (_window) SDL_DestroyWindow(_window);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        _window = SDL_CreateWindow("Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (_window) _context = SDL_GL_CreateContext(_window);
        render::GlDialect::desktop = true;
    }
    if (!_window || !_context)
        throw std::runtime_error(std::string("no OpenGL ES 3.0 or OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    platform::log::Info("window: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    UpdateSize();
}

void GlWindow::UpdateSize() { SDL_GL_GetDrawableSize(_window, &_width, &_height); }

void GlWindow::PointSize(int& width, int& height) const {
    width = 1, height = 1;
    SDL_GetWindowSize(_window, &width, &height);
}

platform::Vec2 GlWindow::ToScreen(float windowX, float windowY) const {
    int ww = 1, wh = 1;
    PointSize(ww, wh);
    const float sx = static_cast<float>(_width) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(_height) / static_cast<float>(std::max(wh, 1));
    return {windowX * sx, static_cast<float>(_height) - 1 - windowY * sy};
}

void GlWindow::ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GlWindow::Swap() { SDL_GL_SwapWindow(_window); }

}  // namespace app
