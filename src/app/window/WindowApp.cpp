#include "app/window/WindowApp.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>


#include <stb_image_write.h>

#include "app/Console.h"
#include "app/window/SoundSynth.h"
#include "platform/media/Animator.h"
#include "platform/media/Audio.h"
#include "platform/physics/Collider.h"
#include "platform/media/Haptics.h"
#include "platform/io/Input.h"
#include "platform/io/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "render/Font.h"
#include "render/Gl.h"
#include "render/SceneRenderer.h"
#include "render/WidgetRenderer.h"

namespace app {

using platform::Input;
using Key = platform::Input::Key;

namespace {

struct KeyPair {
    SDL_Scancode code;
    Key key;
};
const KeyPair kKeys[] = {
    {SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_B, Key::B}, {SDL_SCANCODE_C, Key::C}, {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_E, Key::E}, {SDL_SCANCODE_F, Key::F}, {SDL_SCANCODE_G, Key::G}, {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_I, Key::I}, {SDL_SCANCODE_J, Key::J}, {SDL_SCANCODE_K, Key::K}, {SDL_SCANCODE_L, Key::L},
    {SDL_SCANCODE_M, Key::M}, {SDL_SCANCODE_N, Key::N}, {SDL_SCANCODE_O, Key::O}, {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_Q, Key::Q}, {SDL_SCANCODE_R, Key::R}, {SDL_SCANCODE_S, Key::S}, {SDL_SCANCODE_T, Key::T},
    {SDL_SCANCODE_U, Key::U}, {SDL_SCANCODE_V, Key::V}, {SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_X, Key::X},
    {SDL_SCANCODE_Y, Key::Y}, {SDL_SCANCODE_Z, Key::Z}, {SDL_SCANCODE_0, Key::Num0}, {SDL_SCANCODE_1, Key::Num1},
    {SDL_SCANCODE_2, Key::Num2}, {SDL_SCANCODE_3, Key::Num3}, {SDL_SCANCODE_4, Key::Num4}, {SDL_SCANCODE_5, Key::Num5},
    {SDL_SCANCODE_6, Key::Num6}, {SDL_SCANCODE_7, Key::Num7}, {SDL_SCANCODE_8, Key::Num8}, {SDL_SCANCODE_9, Key::Num9},
    {SDL_SCANCODE_LEFT, Key::Left}, {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down}, {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_LSHIFT, Key::Shift}, {SDL_SCANCODE_RSHIFT, Key::Shift}, {SDL_SCANCODE_LCTRL, Key::Control},
    {SDL_SCANCODE_RCTRL, Key::Control}, {SDL_SCANCODE_LALT, Key::Alt}, {SDL_SCANCODE_RALT, Key::Alt},
    {SDL_SCANCODE_GRAVE, Key::Backquote}, {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2},
    {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4}, {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6},
    {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8}, {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10},
    {SDL_SCANCODE_F11, Key::F11}, {SDL_SCANCODE_F12, Key::F12},
};

std::optional<Key> KeyOf(SDL_Scancode code) {
    for (const auto& k : kKeys)
        if (k.code == code) return k.key;
    return std::nullopt;
}
std::optional<SDL_Scancode> ScancodeOf(Key key) {
    for (const auto& k : kKeys)
        if (k.key == key) return k.code;
    return std::nullopt;
}

// One line of an input script: at frame F (1 = the first frame drawn), before that frame's
// step, either an event goes into SDL's queue (and so through the same handling as the
// player's) or a console line runs and its answer goes to standard output.
//   F mouse down|move|up X Y        window pixels, y down
//   F touch down|move|up ID X Y
//   F key NAME down|up              the console's key names
//   F focus lost
//   F console COMMAND...
//   F quit
struct ScriptLine {
    int frame = 0;
    std::optional<SDL_Event> event;
    std::string console;
    bool quit = false;
};

std::vector<ScriptLine> ReadScript(const std::filesystem::path& file, int width, int height) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read input script " + file.string());
    std::vector<ScriptLine> lines;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (Console::IsSkipped(text)) continue;
        std::istringstream words(text);
        ScriptLine line;
        std::string verb, what;
        const auto bad = [&](const std::string& why) {
            return std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + why);
        };
        if (!(words >> line.frame) || line.frame < 1) throw bad("a line starts with a frame number from 1");
        words >> verb;
        SDL_Event e{};
        if (verb == "mouse" || verb == "touch") {
            int id = 0;
            float x = 0, y = 0;
            words >> what;
            if (verb == "touch") words >> id;
            if (!(words >> x >> y)) throw bad("expected " + verb + " down|move|up " + (verb == "touch" ? "ID " : "") + "X Y");
            if (verb == "mouse") {
                if (what == "move") {
                    e.type = SDL_MOUSEMOTION;
                    e.motion.x = static_cast<int>(x), e.motion.y = static_cast<int>(y);
                } else if (what == "down" || what == "up") {
                    e.type = what == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    e.button.button = SDL_BUTTON_LEFT;
                    e.button.x = static_cast<int>(x), e.button.y = static_cast<int>(y);
                } else {
                    throw bad("mouse down, move or up");
                }
            } else {
                e.type = what == "down" ? SDL_FINGERDOWN : what == "move" ? SDL_FINGERMOTION : what == "up" ? SDL_FINGERUP : 0;
                if (!e.type) throw bad("touch down, move or up");
                e.tfinger.fingerId = id;
                e.tfinger.x = x / static_cast<float>(width), e.tfinger.y = y / static_cast<float>(height);
            }
            line.event = e;
        } else if (verb == "key") {
            std::string name;
            words >> name >> what;
            const auto key = Input::FindKey(name);
            const auto code = key ? ScancodeOf(*key) : std::nullopt;
            if (!code || (what != "down" && what != "up")) throw bad("expected key NAME down|up");
            e.type = what == "down" ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = *code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(*code);
            line.event = e;
        } else if (verb == "focus") {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            line.event = e;
        } else if (verb == "console") {
            std::getline(words, line.console);
            line.console.erase(0, line.console.find_first_not_of(' '));
        } else if (verb == "quit") {
            line.quit = true;
        } else {
            throw bad("unknown verb '" + verb + "' (mouse, touch, key, focus, console, quit)");
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// A phone game pauses when it goes to the background: through the HUD's pause pop-up
// (UIManager.Suspend, which opens or closes it), only while a round is played and the game is
// not already frozen, so that losing focus never un-pauses. Until the HUD has the pop-up,
// nothing happens.
void PauseGame(platform::World& world) {
    auto& registry = platform::Registry::Instance();
    const platform::StaticInfo* playing = registry.FindStatic("UIManager.PlayGame");
    if (!playing || playing->get() != true || world.time().scale == 0) return;
    const platform::ComponentInfo* info = registry.FindComponent("UIManager");
    const platform::OperationInfo* suspend = info ? info->FindOperation("Suspend") : nullptr;
    if (!suspend) return;
    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!info->is(*c)) continue;
            try {
                suspend->call(c.get(), "");
            } catch (const std::exception& e) {
                platform::log::Error("pause on focus loss: UIManager.Suspend failed: {}", e.what());
            }
            return;
        }
    }
}

bool WritePng(const std::filesystem::path& file, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(height - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

class Session {
public:
    Session(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out)
        : _console(console), _world(world), _options(options), _out(out) {}
    ~Session();
    void Open();  // throws std::runtime_error with a one-line reason
    int Loop(const std::vector<ScriptLine>& script);
    int Bench();

private:
    void Handle(const SDL_Event& e);
    void Frame(double dt, bool draw = true);
    void Draw();
    platform::Vec2 ToScreen(float windowX, float windowY) const;
    int FingerSlot(SDL_FingerID finger, bool create);
    void ToggleConsole();

    Console& _console;
    platform::World& _world;
    const WindowOptions& _options;
    std::ostream& _out;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<render::Font> _font;
    std::unique_ptr<render::SceneRenderer> _scene;
    std::unique_ptr<render::WidgetRenderer> _widgets;
    std::unique_ptr<SoundSynth> _sound;
    SDL_GameController* _controller = nullptr;
    std::array<SDL_FingerID, Input::kMaxTouches> _fingers{};
    std::array<bool, Input::kMaxTouches> _fingerUsed{};
    int _width = 0, _height = 0;
    bool _quit = false;
    bool _consoleOpen = false;
    std::string _consoleLine, _consoleAnswer;
    int _drawCalls = 0;
};

Session::~Session() {
    _world.haptics().SetDevice({});
    _widgets.reset();
    _scene.reset();
    _font.reset();
    _sound.reset();
    if (_controller) SDL_GameControllerClose(_controller);
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

void Session::Open() {
    // Read the font before any window shows, so a missing one is one plain line.
    const std::string fontFile = _options.font.empty() ? render::Font::FindDefault() : _options.font;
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
    _window = SDL_CreateWindow("Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width, _options.height, flags);
    if (_window) _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        if (_window) SDL_DestroyWindow(_window);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        _window = SDL_CreateWindow("Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width, _options.height, flags);
        if (_window) _context = SDL_GL_CreateContext(_window);
        render::GlDialect::desktop = true;
    }
    if (!_window || !_context) throw std::runtime_error(std::string("no OpenGL ES 3.0 or OpenGL 3.3 context: ") + SDL_GetError());
    // Measured runs draw as fast as they can; play follows the display.
    SDL_GL_SetSwapInterval(_options.frames > 0 || _options.benchEnemies > 0 ? 0 : 1);
    platform::log::Info("window: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    _font = std::make_unique<render::Font>(fontFile);
    _scene = std::make_unique<render::SceneRenderer>();
    _widgets = std::make_unique<render::WidgetRenderer>(*_font);
    _sound = std::make_unique<SoundSynth>();
    _world.haptics().SetDevice([this](int ms) {
        if (_controller) SDL_GameControllerRumble(_controller, 0x9000, 0xC000, static_cast<Uint32>(ms));
    });
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    _world.input().SetScreenSize(_width, _height);
}

platform::Vec2 Session::ToScreen(float windowX, float windowY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    const float sx = static_cast<float>(_width) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(_height) / static_cast<float>(std::max(wh, 1));
    return {windowX * sx, static_cast<float>(_height) - 1 - windowY * sy};
}

int Session::FingerSlot(SDL_FingerID finger, bool create) {
    for (int i = 0; i < Input::kMaxTouches; ++i)
        if (_fingerUsed[static_cast<size_t>(i)] && _fingers[static_cast<size_t>(i)] == finger) return i;
    if (!create) return -1;
    for (int i = 0; i < Input::kMaxTouches; ++i)
        if (!_fingerUsed[static_cast<size_t>(i)]) {
            _fingerUsed[static_cast<size_t>(i)] = true;
            _fingers[static_cast<size_t>(i)] = finger;
            return i;
        }
    return -1;
}

void Session::ToggleConsole() {
    _consoleOpen = !_consoleOpen;
    if (_consoleOpen) {
        _world.input().ReleaseAll();
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void Session::Handle(const SDL_Event& e) {
    Input& input = _world.input();
    switch (e.type) {
        case SDL_QUIT: _quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                input.ReleaseAll();
                std::fill(_fingerUsed.begin(), _fingerUsed.end(), false);
                PauseGame(_world);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !_consoleOpen)
                input.SetPointerPosition(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || _consoleOpen) break;
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            input.SetPointerPosition(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            input.SetPointerButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (_consoleOpen) break;
            int ww = 1, wh = 1;
            SDL_GetWindowSize(_window, &ww, &wh);
            const platform::Vec2 p = ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (e.type == SDL_FINGERDOWN) input.TouchDown(slot, p);
            else if (e.type == SDL_FINGERMOTION) input.TouchMove(slot, p);
            else input.TouchUp(slot, p), _fingerUsed[static_cast<size_t>(slot)] = false;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Scancode code = e.key.keysym.scancode;
            if (down && code == SDL_SCANCODE_F11) {
                const bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            if (down && code == SDL_SCANCODE_GRAVE && !e.key.repeat) {
                ToggleConsole();
                break;
            }
            if (_consoleOpen) {
                if (!down) break;
                if (code == SDL_SCANCODE_ESCAPE) ToggleConsole();
                else if (code == SDL_SCANCODE_BACKSPACE && !_consoleLine.empty()) {
                    size_t n = _consoleLine.size() - 1;
                    while (n > 0 && (static_cast<unsigned char>(_consoleLine[n]) & 0xC0) == 0x80) --n;
                    _consoleLine.erase(n);
                } else if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
                    _consoleAnswer = Console::IsSkipped(_consoleLine) ? "" : _console.Execute(_consoleLine);
                    _consoleLine.clear();
                    if (_console.quitRequested()) _quit = true;
                }
                break;
            }
            if (e.key.repeat) break;
            if (auto key = KeyOf(code)) input.SetKey(*key, down);
            break;
        }
        case SDL_TEXTINPUT:
            if (_consoleOpen)
                for (const char* c = e.text.text; *c; ++c)
                    if (*c != '`') _consoleLine += *c;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!_controller) _controller = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller)) == e.cdevice.which) {
                SDL_GameControllerClose(_controller);
                _controller = nullptr;
                input.SetControllerStick({});
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (_controller && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                const auto axis = [&](SDL_GameControllerAxis a) {
                    const float v = static_cast<float>(SDL_GameControllerGetAxis(_controller, a)) / 32767.0f;
                    return std::abs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
                };
                input.SetControllerStick({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)});
            }
            break;
        default: break;
    }
}

void Session::Draw() {
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    _world.input().SetScreenSize(_width, _height);
    _scene->Draw(_world, _width, _height);
    // Bars over the scene's objects (bosses' health) lie under the screen's widgets.
    for (const auto& b : _scene->screenBars()) _widgets->AddBar(*b.bar, b.rect);
    _widgets->AddWorld(_world);
    if (_consoleOpen) {
        const float h = 40;
        _widgets->AddRect({{0, 0}, {static_cast<float>(_width), h * 2}}, {0, 0, 0, 0.75f});
        _widgets->AddText("> " + _consoleLine + "_", {{10, 0}, {static_cast<float>(_width) - 10, h}}, 24, {1, 1, 1, 1},
                          platform::Text::Alignment::MiddleLeft);
        _widgets->AddText(_consoleAnswer, {{10, h}, {static_cast<float>(_width) - 10, h * 2}}, 20, {0.7f, 0.9f, 0.7f, 1},
                          platform::Text::Alignment::MiddleLeft);
    }
    _widgets->Flush(_width, _height);
    _drawCalls = _scene->drawCalls() + _widgets->drawCalls();
}

void Session::Frame(double dt, bool draw) {
    _world.Step(dt);
    _sound->Play(_world.audio().DrainRequests());
    if (draw) Draw();
}

int Session::Loop(const std::vector<ScriptLine>& script) {
    const bool counted = _options.frames > 0;
    auto last = std::chrono::steady_clock::now();
    size_t next = 0;
    for (int frame = 1; !_quit; ++frame) {
        for (; next < script.size() && script[next].frame <= frame; ++next) {
            const ScriptLine& line = script[next];
            if (line.event) {
                SDL_Event e = *line.event;
                e.common.timestamp = SDL_GetTicks();
                SDL_PushEvent(&e);
            } else if (!line.console.empty()) {
                _out << _console.Execute(line.console) << std::endl;
                if (_console.quitRequested()) _quit = true;
            } else if (line.quit) {
                _quit = true;
            }
        }
        if (_quit) break;
        for (SDL_Event e; SDL_PollEvent(&e);) Handle(e);
        const auto now = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // Counted runs (tests, screenshots) step the fixed step so that they replay exactly.
        Frame(counted ? _console.dtSeconds() : real);
        if (counted && frame >= _options.frames) {
            if (!_options.screenshot.empty() && !WritePng(_options.screenshot, _width, _height))
                throw std::runtime_error("cannot write screenshot " + _options.screenshot.string());
            platform::log::Info("{} frames drawn, {} draw calls in the last", frame, _drawCalls);
            break;
        }
        SDL_GL_SwapWindow(_window);
    }
    return 0;
}

// The speed run: a synthetic crowd on the current scene, moved every frame as the game would,
// at 30 enemies then at `benchEnemies`, each with 1,000 bullets. One JSON line per step.
int Session::Bench() {
    std::vector<platform::SceneObject*> enemies, bullets;
    auto spawnEnemy = [&] {
        auto& o = _world.CreateObject("Enemy");
        auto& c = o.AddComponent<platform::Collider>();
        c.shape = platform::ColliderShape::Capsule;
        c.radius = 0.4f, c.height = 1.8f, c.center = {0, 0.9f, 0};
        o.AddComponent<platform::Animator>().SetBool("Run", true);
        enemies.push_back(&o);
    };
    for (int i = 0; i < 1000; ++i) {
        auto& o = _world.CreateObject("Bullet");
        auto& c = o.AddComponent<platform::Collider>();
        c.radius = 0.12f, c.isTrigger = true;
        bullets.push_back(&o);
    }
    auto place = [&](double t) {
        for (size_t i = 0; i < enemies.size(); ++i) {
            const float a = static_cast<float>(i) * 0.37f + static_cast<float>(t) * 0.3f, r = 3 + static_cast<float>(i % 11);
            enemies[i]->transform().SetPosition({r * std::cos(a), 0, r * std::sin(a)});
        }
        for (size_t i = 0; i < bullets.size(); ++i) {
            const float a = static_cast<float>(i) * 0.0063f * 6.283f + static_cast<float>(t) * 2, r = 1 + static_cast<float>(i % 13);
            bullets[i]->transform().SetPosition({r * std::cos(a), 1.0f, r * std::sin(a)});
        }
    };
    for (int count : {30, _options.benchEnemies}) {
        while (static_cast<int>(enemies.size()) < count) spawnEnemy();
        const int frames = 120;
        double stepSeconds = 0, drawSeconds = 0;
        for (int f = 0; f < frames + 10; ++f) {
            for (SDL_Event e; SDL_PollEvent(&e);) Handle(e);
            place(_world.time().time);
            const auto t0 = std::chrono::steady_clock::now();
            _world.Step(1.0 / 60);
            _sound->Play(_world.audio().DrainRequests());
            const auto t1 = std::chrono::steady_clock::now();
            Draw();
            SDL_GL_SwapWindow(_window);
            glFinish();
            const auto t2 = std::chrono::steady_clock::now();
            if (f < 10) continue;  // warm-up
            stepSeconds += std::chrono::duration<double>(t1 - t0).count();
            drawSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
        const double frameMs = (stepSeconds + drawSeconds) * 1000 / frames;
        char line[256];
        std::snprintf(line, sizeof line,
                      "{\"enemies\":%d,\"bullets\":%zu,\"width\":%d,\"height\":%d,\"fps\":%.1f,\"frameMs\":%.2f,"
                      "\"stepMs\":%.2f,\"drawMs\":%.2f,\"drawCalls\":%d,\"instances\":%d}",
                      count, bullets.size(), _width, _height, 1000 / frameMs, frameMs, stepSeconds * 1000 / frames,
                      drawSeconds * 1000 / frames, _drawCalls, _scene->instances());
        _out << line << std::endl;
    }
    return 0;
}

}  // namespace

int WindowApp::Run(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out,
                   std::ostream& err) {
    std::vector<ScriptLine> script;
    try {
        if (!options.inputScript.empty()) script = ReadScript(options.inputScript, options.width, options.height);
    } catch (const std::exception& e) {
        err << "arena: " << e.what() << "\n";
        return 1;
    }
    Session session(console, world, options, out);
    try {
        session.Open();
    } catch (const std::exception& e) {
        err << "arena: " << e.what() << " (pass --headless to run without a window)\n";
        return 1;
    }
    try {
        return options.benchEnemies > 0 ? session.Bench() : session.Loop(script);
    } catch (const std::exception& e) {
        err << "arena: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
