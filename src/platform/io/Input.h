#pragma once
// What the player is doing with keys, pointer, touches and a game controller, as seen by one
// frame. The front-ends feed it between frames through the Set/Touch calls (the windowed game
// from its window events, the headless console from its commands); World::Step calls
// BeginFrame in its input phase, and from then until the next BeginFrame every read returns
// that snapshot. A press and a release fed between the same two frames still shows as
// "went down" (and "went up") in the next frame, so a quick tap is never lost.
//
// Screen space is in pixels with the origin at the bottom-left corner and y up; a front-end
// whose window reports y down flips it before feeding (y = height - 1 - windowY).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/math/Math.h"

namespace platform {

class Input {
public:
    // The fixed set of keys the game can name; names are lower case ("a", "left", "space").
    enum class Key : uint8_t {
        A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
        Left, Right, Up, Down, Space, Escape, Enter, Tab, Backspace, Shift, Control, Alt, Backquote,
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
        Pause,  // the keyboard's pause key; the window also feeds a controller's start button as it
        Count
    };
    enum class Axis : uint8_t { Horizontal, Vertical };
    enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

    struct Touch {
        int id = 0;              // as fed by the front-end; stable for the life of the finger
        Vec2 position;           // screen pixels
        Vec2 delta;              // screen pixels moved since the previous frame
        TouchPhase phase = TouchPhase::Began;
    };

    // One feed call that changed what was fed, as a recording keeps it and a replay feeds it
    // back. Which fields count depends on the kind (see Apply).
    struct Event {
        enum class Kind : uint8_t {
            Key,              // id: the key's index, value: 1 down, 0 up
            PointerPosition,  // a: screen pixels
            PointerButton,    // id: the button, value: 1 down, 0 up
            TouchDown,        // id: the finger, a: screen pixels
            TouchMove,        // id, a
            TouchUp,          // id, a
            TouchCancel,      // id
            ControllerStick,  // a: the stick, already clamped
            ReleaseAll,
            ScreenSize,       // id: width, value: height, in pixels
            SafeInsets,       // a: left and bottom, b: right and top, in pixels
            Count
        };
        Kind kind = Kind::Key;
        int32_t id = 0;
        int32_t value = 0;
        Vec2 a;
        Vec2 b;
        bool operator==(const Event&) const = default;
    };
    // Hears every feed call that changed something (a repeated value, an unknown finger, a
    // finger beyond kMaxTouches change nothing and are not heard). The recorder sets it.
    using FeedListener = std::function<void(const Event&)>;
    // Runs at the start of each BeginFrame, before the snapshot is taken: the recorder closes
    // the frame's events there, a replay feeds them back through Apply.
    using FrameHook = std::function<void()>;

    static constexpr int kMaxTouches = 10;
    static constexpr int kPointerButtons = 3;  // 0 left, 1 right, 2 middle

    Input() = default;

    // Name lookups, for the console and for content; resolve once and keep the Key.
    static std::optional<Key> FindKey(std::string_view name);
    static std::string_view KeyName(Key key);
    static std::optional<Axis> FindAxis(std::string_view name);  // "Horizontal", "Vertical"

    // --- Feeding (front-ends, between frames) ---------------------------------------------
    void SetKey(Key key, bool down);
    // False, changing nothing, for a name outside the fixed set.
    bool SetKey(std::string_view name, bool down);
    void SetPointerPosition(Vec2 screenPixels);
    void SetPointerButton(int button, bool down);  // buttons outside 0..2 are ignored
    // A finger going down, moving and lifting; ids are 0 or more (the Canvas gives the mouse
    // -1). A finger beyond kMaxTouches is ignored; moving or lifting an unknown id does nothing.
    void TouchDown(int id, Vec2 screenPixels);
    void TouchMove(int id, Vec2 screenPixels);
    void TouchUp(int id, Vec2 screenPixels);
    void TouchCancel(int id);
    // Left stick of a game controller, each component in -1..1, y up. Held until changed; the
    // front-end applies the pad's own dead zone before feeding.
    void SetControllerStick(Vec2 value);
    // Window focus lost: every key and button goes up, every touch is cancelled.
    void ReleaseAll();
    void SetScreenSize(int widthPixels, int heightPixels);
    // What the display hides at each edge (a notch, rounded corners), in screen pixels; the
    // root canvases lay their widgets out inside the rest. Negative insets count as 0.
    void SetSafeInsets(float left, float bottom, float right, float top);

    // Called by World::Step in its input phase: takes the snapshot of what was fed.
    void BeginFrame();

    // --- Recording and replay (the app, around the frames) --------------------------------
    void SetFeedListener(FeedListener listener) { _listener = std::move(listener); }
    void SetFrameHook(FrameHook hook) { _frameHook = std::move(hook); }
    // While locked, the feed calls above change nothing, so that a replay is not steered by
    // the window or the console; Apply still feeds.
    void SetFeedLocked(bool locked) { _locked = locked; }
    // Feeds one event exactly as its feed call does, locked or not, and tells no listener.
    // False when it changed nothing (an event out of range included).
    bool Apply(const Event& e);

    // --- Reading (game code, during a frame) ------------------------------------------------
    bool GetKey(Key key) const { return _keyHeld[Index(key)]; }
    bool GetKeyDown(Key key) const { return _keyWentDown[Index(key)]; }  // went down this frame
    bool GetKeyUp(Key key) const { return _keyWentUp[Index(key)]; }      // went up this frame
    // By name: a lookup in the fixed table on each call; false for an unknown name.
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;

    // In -1..1. Keys give -1, 0 or 1 at once (arrows and WASD; opposite keys cancel out); the
    // controller stick gives its value; per axis the one of larger magnitude wins, so a
    // key and the stick pushed the same way never add up beyond what either gives alone.
    float GetAxis(Axis axis) const { return axis == Axis::Horizontal ? _axes.x : _axes.y; }
    // 0 for a name other than "Horizontal" or "Vertical".
    float GetAxis(std::string_view name) const;
    Vec2 controllerStick() const { return _stickSnapshot; }

    Vec2 pointerPosition() const { return _pointerSnapshot; }
    Vec2 pointerDelta() const { return _pointerDelta; }
    bool GetPointerButton(int button) const { return ValidButton(button) && _buttonHeld[button]; }
    bool GetPointerButtonDown(int button) const { return ValidButton(button) && _buttonWentDown[button]; }
    bool GetPointerButtonUp(int button) const { return ValidButton(button) && _buttonWentUp[button]; }

    // This frame's touches: those that ended (or were cancelled) come first, then the others
    // in the order their fingers went down. An ended touch is reported once, then dropped; a
    // finger that went down and up between two frames is Began in one frame, Ended in the next.
    int touchCount() const { return _touchCount; }
    const Touch& GetTouch(int index) const { return _touches[static_cast<size_t>(index)]; }

    int screenWidth() const { return _screenWidth; }
    int screenHeight() const { return _screenHeight; }
    Vec2 screenSize() const { return {static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)}; }
    // The safe area's corners in screen pixels, y up. Insets that leave less than a pixel are
    // cut so that the area keeps one.
    Vec2 safeMin() const;
    Vec2 safeMax() const;

private:
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static bool ValidButton(int b) { return b >= 0 && b < kPointerButtons; }

    // The fed state of one finger, kept until its end has been reported. Slots stay packed in
    // the order the fingers went down.
    struct FingerSlot {
        bool down = false;
        bool reported = false;    // has been in a snapshot (as Began or later)
        bool beganPending = false;
        bool endPending = false;
        bool canceled = false;
        int id = 0;
        Vec2 downPosition;        // a Began touch is reported where the finger went down
        Vec2 position;
        Vec2 reportedPosition;    // where the last snapshot saw it
    };
    FingerSlot* FindFinger(int id);
    // The front-ends' way in: refused while locked, heard by the listener when it changed something.
    void Feed(const Event& e);
    bool ApplyKey(size_t index, bool down);
    bool ApplyPointerButton(int button, bool down);
    bool ApplyTouchDown(int id, Vec2 screenPixels);
    bool ApplyTouchMove(int id, Vec2 screenPixels);
    bool ApplyTouchUp(int id, Vec2 screenPixels);
    bool ApplyTouchCancel(int id);
    bool ApplyReleaseAll();

    FeedListener _listener;
    FrameHook _frameHook;
    bool _locked = false;

    // Fed state, with latches of presses and releases since the last snapshot.
    std::array<bool, kKeys> _keyDown{};
    std::array<bool, kKeys> _keyPressedSince{};
    std::array<bool, kKeys> _keyReleasedSince{};
    std::array<bool, kPointerButtons> _buttonDown{};
    std::array<bool, kPointerButtons> _buttonPressedSince{};
    std::array<bool, kPointerButtons> _buttonReleasedSince{};
    Vec2 _pointer;
    Vec2 _stick;
    std::array<FingerSlot, kMaxTouches> _fingers{};
    int _fingerCount = 0;

    // The snapshot.
    std::array<bool, kKeys> _keyHeld{};
    std::array<bool, kKeys> _keyWentDown{};
    std::array<bool, kKeys> _keyWentUp{};
    std::array<bool, kPointerButtons> _buttonHeld{};
    std::array<bool, kPointerButtons> _buttonWentDown{};
    std::array<bool, kPointerButtons> _buttonWentUp{};
    Vec2 _pointerSnapshot;
    Vec2 _pointerDelta;
    Vec2 _stickSnapshot;
    Vec2 _axes;
    std::array<Touch, kMaxTouches> _touches{};
    int _touchCount = 0;

    int _screenWidth = 1280;
    int _screenHeight = 720;
    Vec2 _insetMin;  // left, bottom
    Vec2 _insetMax;  // right, top
};

}  // namespace platform
