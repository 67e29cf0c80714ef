/*
 * Ties the SDL window, the world, the renderers and the sound together. Open must come first, as
 * it creates what the other calls use. Each frame then runs in a fixed order: events change the
 * world's Input, Step advances the world and passes on its sounds, Draw renders the result and
 * Swap shows it. Loop drives that order for play, replays and counted runs, while the bench calls
 * the same steps itself. The console line, when open, takes over typing and holds back pointer,
 * touch and pad button events.
 */
#include "app/window/WindowSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "app/console/Console.h"
#include "app/window/InputScript.h"
#include "app/window/PauseOnFocusLoss.h"
#include "app/window/ScreenshotWriter.h"
#include "app/window/SdlKeys.h"
#include "app/window/SoundMixer.h"
#include "app/window/StoredSafeArea.h"
#include "app/window/WindowApp.h"
#include "menus/ComfortSettings.h"
#include "menus/SoundVolume.h"
#include "platform/io/Input.h"
#include "platform/io/Log.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "render/Font.h"
#include "render/FeedbackPainter.h"
#include "render/SceneRenderer.h"
#include "render/WidgetRenderer.h"

namespace app {

using platform::Input;

WindowSession::WindowSession(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out)
    : _console(console), _world(world), _options(options), _out(out), _consoleLine(console) {}

// The haptics callback captures this and the world outlives the session, so it is dropped first.
// The widgets were built on the font and go before it. Resetting these here, not leaving it to
// member order, frees them while the window still exists.
WindowSession::~WindowSession() {
    _world.haptics().SetDevice({});
    _widgets.reset();
    _scene.reset();
    _font.reset();
    _sound.reset();
    if (_controller) SDL_GameControllerClose(_controller);
}

void WindowSession::Open() {
    // Read the font before any window shows, so a missing one is one plain line.
    const std::string fontFile = _options.font.empty() ? render::Font::FindDefault() : _options.font;
    // Measured runs draw as fast as they can; play follows the display.
    _window.Open(_options.width, _options.height, /*vsync=*/!(_options.frames > 0 || _options.benchEnemies > 0));
    // The renderers come after the window, which brings the GL context they draw with, and the
    // font comes before the widgets, which take a reference to it.
    _font = std::make_unique<render::Font>(fontFile);
    _scene = std::make_unique<render::SceneRenderer>();
    _widgets = std::make_unique<render::WidgetRenderer>(*_font, _options.files);
    _sound = std::make_unique<SoundMixer>(_options.files);
    game::SoundVolume::ApplyStored(_world);
    // Looks at _controller on each call, so pads may come and go without setting the device again;
    // with no pad it does nothing. The two strengths drive the low and high frequency motors, at
    // about 56% and 75% of full.
    _world.haptics().SetDevice([this](int ms) {
        if (_controller) SDL_GameControllerRumble(_controller, 0x9000, 0xC000, static_cast<Uint32>(ms));
    });
    // Chosen before FeedScreen, which passes these insets to the input.
    _safeArea = StoredSafeArea::Choose(_options.safeArea, _world.store());
    FeedScreen();
    game::ComfortSettings::ReadStored(_world.store());
}

int WindowSession::instances() const { return _scene->instances(); }

void WindowSession::HandleEvents() {
    for (SDL_Event e; SDL_PollEvent(&e);) Handle(e);
}

void WindowSession::Handle(const SDL_Event& e) {
    Input& input = _world.input();
    switch (e.type) {
        case SDL_QUIT: _quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) LoseFocus();
            break;
        case SDL_APP_WILLENTERBACKGROUND: LoseFocus(); break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id. Skipping them keeps one tap
            // from counting as both a touch and a click.
            if (e.motion.which != SDL_TOUCH_MOUSEID && !_consoleLine.open())
                input.SetPointerPosition(_window.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || _consoleLine.open()) break;
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            // Position goes before the button, so that the press lands where the pointer is now,
            // even if no motion event came first.
            input.SetPointerPosition(_window.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            input.SetPointerButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (_consoleLine.open()) break;
            int ww = 1, wh = 1;
            _window.PointSize(ww, wh);
            // SDL gives finger positions as 0 to 1 of the window, so they are first scaled to the
            // units of mouse events: 0.5 across a window 800 wide is 400.
            const platform::Vec2 p = _window.ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            // Only a finger going down may take a slot. Moves and lifts of a finger without one,
            // such as after LoseFocus, get -1 and are dropped. On lifting, the slot is freed after
            // TouchUp has used it.
            const int slot = _touches.Slot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (e.type == SDL_FINGERDOWN) input.TouchDown(slot, p);
            else if (e.type == SDL_FINGERMOTION) input.TouchMove(slot, p);
            else input.TouchUp(slot, p), _touches.Free(slot);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Scancode code = e.key.keysym.scancode;
            if (down && code == SDL_SCANCODE_F11) {
                _window.ToggleFullScreen();
                break;
            }
            // Tested before the open console line gets the key, so that the same key also closes
            // it. Ignoring repeats stops a held key from flipping the line open and shut.
            if (down && code == SDL_SCANCODE_GRAVE && !e.key.repeat) {
                _consoleLine.Toggle(input);
                break;
            }
            if (_consoleLine.open()) {
                if (down) _consoleLine.KeyDown(code, input);
                // The key may have run a command that asks to quit, so this is checked after each
                // one.
                if (_console.quitRequested()) _quit = true;
                break;
            }
            if (e.key.repeat) break;
            if (auto key = SdlKeys::KeyOf(code)) input.SetKey(*key, down);
            break;
        }
        case SDL_TEXTINPUT:
            // Characters arrive here and not through key events, because SDL has by then applied
            // the keyboard layout.
            if (_consoleLine.open()) _consoleLine.Type(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // The first pad is kept and others are ignored while it is connected. Here which is a
            // device index, but in the removal event it is an instance id, hence the different
            // lookup there.
            if (!_controller) _controller = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller)) == e.cdevice.which) {
                SDL_GameControllerClose(_controller);
                _controller = nullptr;
                // An unplugged pad sends no more axis events, so a stick held at that moment would
                // stay pushed.
                input.SetControllerStick({});
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (_consoleLine.open()) break;
            if (auto key = SdlKeys::KeyOfPad(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                input.SetKey(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (_controller && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                // An event carries one axis, but the stick is set as a pair, so both are read
                // afresh. A raw 4,000 is about 0.12 and falls in the dead zone; -32,768 comes out
                // just below -1 and is clamped. Y is negated because SDL counts down as positive.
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

// Releases that happen while another window has the focus may never arrive, so keys and touches
// are let go now. Input and slots must be cleared together, or a slot would stay taken by a finger
// the input no longer holds.
void WindowSession::LoseFocus() {
    Input& input = _world.input();
    input.ReleaseAll();
    _touches.FreeAll();
    PauseOnFocusLoss::Pause(_world);
}

void WindowSession::FeedScreen() {
    const int width = _window.width(), height = _window.height();
    _world.input().SetScreenSize(width, height);
    const SafeArea& a = _safeArea;
    // The order is left, bottom, right, top, unlike the left, top, right, bottom of
    // StoredSafeArea.
    _world.input().SetSafeInsets(static_cast<float>(a.left), static_cast<float>(a.bottom), static_cast<float>(a.right),
                                 static_cast<float>(a.top));
}

void WindowSession::KeepFrameCap(std::chrono::steady_clock::time_point frameStart) {
    // The display's own rate is vsync's to keep; a lower cap spares a phone's battery.
    const int cap = game::ComfortSettings::FrameCapHz;
    if (cap <= 0) return;
    // The wait counts from the start of the frame, so work already done is part of it: at a cap of
    // 30, a frame that took 10 ms sleeps about 23 ms. One already past its time does not wait.
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(1.0 / cap)));
}

// The size is refreshed first so that a resize takes effect in this frame. The scene is drawn
// before its bars and view projection are read. Widgets are queued from back to front, with the
// console line last and so on top, and Flush then draws them.
void WindowSession::Draw() {
    _window.UpdateSize();
    const int width = _window.width(), height = _window.height();
    FeedScreen();
    _scene->Draw(_world, width, height);
    // Bars over the scene's objects (bosses' health) lie under the screen's widgets.
    for (const auto& b : _scene->screenBars()) _widgets->AddBar(*b.bar, b.rect);
    render::FeedbackPainter::AddOverlay(_world, _scene->viewProjection(), *_widgets, width, height);
    PrepareGlyphs();
    _widgets->AddWorld(_world);
    if (_consoleLine.open()) _consoleLine.Draw(*_widgets, width);
    _widgets->Flush(width, height);
    _drawCalls = _scene->drawCalls() + _widgets->drawCalls();
}

// Runs once per scene: the strings of its active texts are joined and given to the font in one go,
// before any widget is drawn.
void WindowSession::PrepareGlyphs() {
    if (_world.activeScene() == _glyphsScene) return;
    _glyphsScene = _world.activeScene();
    _texts.clear();
    _world.FindComponents(_texts, /*includeInactive=*/false);
    _screenText.clear();
    for (const platform::Text* t : _texts) _screenText += t->text;
    _font->Prepare(_screenText);
}

// Draining after the world's step lets a sound asked for in this step start in the same frame.
void WindowSession::Step(double dtSeconds) {
    _world.Step(dtSeconds);
    _world.audio().DrainInto(_soundRequests);
    _sound->Play(_soundRequests);
    _sound->Update(_world.activeScene(), _world.audio().outputVolume());
}

int WindowSession::Loop(InputScript& script) {
    const bool counted = _options.frames > 0;
    auto last = std::chrono::steady_clock::now();
    for (int frame = 1; !_quit; ++frame) {
        while (const InputScript::Line* line = script.NextDue(frame)) {
            if (line->event) {
                // A scripted event goes into SDL's queue, which copies it, and HandleEvents below
                // treats it like a real one in this same frame. Console lines run at once instead,
                // so they act before events due in the same frame.
                SDL_Event e = *line->event;
                e.common.timestamp = SDL_GetTicks();
                SDL_PushEvent(&e);
            } else if (!line->console.empty()) {
                _out << _console.Execute(line->console) << std::endl;
                if (_console.quitRequested()) _quit = true;
            } else if (line->quit) {
                _quit = true;
            }
        }
        // Leaves before stepping, so a scripted quit at frame 10 means nine frames were run.
        if (_quit) break;
        HandleEvents();
        const auto now = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // Counted runs (tests, screenshots) step the fixed step so that they replay exactly.
        double step = counted ? _console.dtSeconds() : real;
        // A recorded step replaces both the clock and the fixed step, and the end of the recording
        // ends the run without another frame.
        if (_options.replaySteps) {
            const std::optional<double> recorded = _options.replaySteps();
            if (!recorded) break;
            step = *recorded;
        }
        if (_options.beforeStep) _options.beforeStep(step);
        Step(step);
        Draw();
        // Comes before Swap because the screenshot reads the back buffer, whose content is
        // undefined after a swap. A failed write throws, and WindowApp::Run turns that into exit
        // code 1.
        if (counted && frame >= _options.frames) {
            if (!_options.screenshot.empty() && !ScreenshotWriter::Write(_options.screenshot, width(), height()))
                throw std::runtime_error("cannot write screenshot " + _options.screenshot.string());
            platform::log::Info("{} frames drawn, {} draw calls in the last", frame, _drawCalls);
            break;
        }
        Swap();
        if (!counted) KeepFrameCap(now);
    }
    return 0;
}

}  // namespace app
