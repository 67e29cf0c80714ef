/*
 * Turns what the front-ends report into events, applies those to live state, and freezes that
 * state into a snapshot once per frame. The setters build an Event and hand it to Feed, which
 * drops it while locked and passes it to the listener when Apply reports a change. A replay calls
 * Apply directly, so Apply repeats the range checks and clamps itself. BeginFrame runs the hook,
 * copies live state and its press/release latches into the snapshot, clears the latches, and then
 * turns the finger slots into this frame's touches.
 */
#include "platform/io/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Indexed by the value of Key, so the order must match the enum: "left" sits at 36, after 26
// letters and 10 digits. One name too many fails to compile, but a missing one silently leaves an
// empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Input::Key::Count)> kKeyNames{
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "left", "right", "up", "down", "space", "escape", "enter", "tab", "backspace", "shift", "control", "alt",
    "backquote",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "pause",
};

// Keys give -1, 0 or 1; opposite keys held together cancel out.
float KeyAxis(bool negative, bool positive) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

// Keeps the sign, and a tie goes to `a`: (-1, 1) gives -1.
float LargerMagnitude(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

using Event = Input::Event;

Event MakeEvent(Event::Kind kind, int32_t id = 0, int32_t value = 0, Vec2 a = {}, Vec2 b = {}) {
    Event e;
    e.kind = kind, e.id = id, e.value = value, e.a = a, e.b = b;
    return e;
}

}  // namespace

std::optional<Input::Key> Input::FindKey(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view Input::KeyName(Key key) {
    // Key::Count, or a cast value beyond it, gets an empty name instead of a read past the table.
    size_t i = Index(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

std::optional<Input::Axis> Input::FindAxis(std::string_view name) {
    if (name == "Horizontal") return Axis::Horizontal;
    if (name == "Vertical") return Axis::Vertical;
    return std::nullopt;
}

void Input::SetKey(Key key, bool down) {
    Feed(MakeEvent(Event::Kind::Key, static_cast<int32_t>(Index(key)), down ? 1 : 0));
}

bool Input::SetKey(std::string_view name, bool down) {
    auto key = FindKey(name);
    if (!key) return false;
    SetKey(*key, down);
    return true;
}

void Input::SetPointerPosition(Vec2 screenPixels) { Feed(MakeEvent(Event::Kind::PointerPosition, 0, 0, screenPixels)); }

void Input::SetPointerButton(int button, bool down) {
    Feed(MakeEvent(Event::Kind::PointerButton, button, down ? 1 : 0));
}

void Input::TouchDown(int id, Vec2 screenPixels) { Feed(MakeEvent(Event::Kind::TouchDown, id, 0, screenPixels)); }

void Input::TouchMove(int id, Vec2 screenPixels) { Feed(MakeEvent(Event::Kind::TouchMove, id, 0, screenPixels)); }

void Input::TouchUp(int id, Vec2 screenPixels) { Feed(MakeEvent(Event::Kind::TouchUp, id, 0, screenPixels)); }

void Input::TouchCancel(int id) { Feed(MakeEvent(Event::Kind::TouchCancel, id)); }

void Input::SetControllerStick(Vec2 value) {
    // Clamped before feeding although Apply clamps too, because the listener is given this event
    // and not the stored value: a stick at 1.5 is heard as 1.
    Feed(MakeEvent(Event::Kind::ControllerStick, 0, 0, {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)}));
}

void Input::ReleaseAll() { Feed(MakeEvent(Event::Kind::ReleaseAll)); }

void Input::SetScreenSize(int widthPixels, int heightPixels) {
    Feed(MakeEvent(Event::Kind::ScreenSize, std::max(1, widthPixels), std::max(1, heightPixels)));
}

void Input::SetSafeInsets(float left, float bottom, float right, float top) {
    Feed(MakeEvent(Event::Kind::SafeInsets, 0, 0, {std::max(0.0f, left), std::max(0.0f, bottom)},
                   {std::max(0.0f, right), std::max(0.0f, top)}));
}

void Input::Feed(const Event& e) {
    if (_locked) return;
    // The state has already changed when the listener hears of it.
    if (Apply(e) && _listener) _listener(e);
}

bool Input::Apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::Key:
            // The sign is tested before the cast, which would turn a negative id into a huge
            // index.
            return e.id >= 0 && static_cast<size_t>(e.id) < kKeys && ApplyKey(static_cast<size_t>(e.id), e.value != 0);
        case Event::Kind::PointerPosition:
            if (_pointer == e.a) return false;
            _pointer = e.a;
            return true;
        case Event::Kind::PointerButton: return ApplyPointerButton(e.id, e.value != 0);
        case Event::Kind::TouchDown: return ApplyTouchDown(e.id, e.a);
        case Event::Kind::TouchMove: return ApplyTouchMove(e.id, e.a);
        case Event::Kind::TouchUp: return ApplyTouchUp(e.id, e.a);
        case Event::Kind::TouchCancel: return ApplyTouchCancel(e.id);
        case Event::Kind::ControllerStick: {
            const Vec2 v{std::clamp(e.a.x, -1.0f, 1.0f), std::clamp(e.a.y, -1.0f, 1.0f)};
            if (_stick == v) return false;
            _stick = v;
            return true;
        }
        case Event::Kind::ReleaseAll: return ApplyReleaseAll();
        case Event::Kind::ScreenSize: {
            const int w = std::max(1, e.id), h = std::max(1, e.value);
            if (w == _screenWidth && h == _screenHeight) return false;
            _screenWidth = w;
            _screenHeight = h;
            return true;
        }
        case Event::Kind::SafeInsets: {
            const Vec2 low{std::max(0.0f, e.a.x), std::max(0.0f, e.a.y)};
            const Vec2 high{std::max(0.0f, e.b.x), std::max(0.0f, e.b.y)};
            if (low == _insetMin && high == _insetMax) return false;
            _insetMin = low;
            _insetMax = high;
            return true;
        }
        case Event::Kind::Count: break;
    }
    return false;
}

// Repeating the current state is no edge, so a held key's repeats set no latch. Press and release
// latch separately: a tap between two frames leaves _keyDown false but both latches true.
bool Input::ApplyKey(size_t i, bool down) {
    if (i >= kKeys || _keyDown[i] == down) return false;
    _keyDown[i] = down;
    (down ? _keyPressedSince : _keyReleasedSince)[i] = true;
    return true;
}

bool Input::ApplyPointerButton(int button, bool down) {
    if (!ValidButton(button) || _buttonDown[button] == down) return false;
    _buttonDown[button] = down;
    (down ? _buttonPressedSince : _buttonReleasedSince)[button] = true;
    return true;
}

// A lifted finger still waiting for its end is skipped, so an id may occupy several slots, but at
// most one of them is down.
Input::FingerSlot* Input::FindFinger(int id) {
    for (int i = 0; i < _fingerCount; ++i)
        if (_fingers[i].id == id && _fingers[i].down) return &_fingers[i];
    return nullptr;
}

bool Input::ApplyTouchDown(int id, Vec2 screenPixels) {
    if (FindFinger(id)) return false;  // already down: a repeated report
    // Slots whose end is still to be reported count towards the limit as well; BeginFrame frees
    // them.
    if (_fingerCount >= kMaxTouches) return false;
    // A reused id whose previous finger still awaits its end gets a slot of its own.
    FingerSlot& f = _fingers[_fingerCount++];
    // Clears the flags left by the slot's previous finger, since compaction does not wipe the
    // tail.
    f = FingerSlot{};
    f.id = id;
    f.down = true;
    f.beganPending = true;
    f.downPosition = f.position = f.reportedPosition = screenPixels;
    return true;
}

bool Input::ApplyTouchMove(int id, Vec2 screenPixels) {
    FingerSlot* f = FindFinger(id);
    if (!f || f->position == screenPixels) return false;
    f->position = screenPixels;
    return true;
}

bool Input::ApplyTouchUp(int id, Vec2 screenPixels) {
    FingerSlot* f = FindFinger(id);
    if (!f) return false;
    f->position = screenPixels;
    f->down = false;
    // The slot stays until BeginFrame has reported the end.
    f->endPending = true;
    return true;
}

// Unlike a lift, a cancel brings no position, so the touch ends where it was last fed.
bool Input::ApplyTouchCancel(int id) {
    FingerSlot* f = FindFinger(id);
    if (!f) return false;
    f->down = false;
    f->endPending = true;
    f->canceled = true;
    return true;
}

bool Input::ApplyReleaseAll() {
    bool changed = false;
    // `|=` evaluates its right side every time; a short-circuiting `||` would stop releasing after
    // the first change. These helpers bypass Feed, so the listener hears one ReleaseAll rather
    // than an event per key.
    for (size_t i = 0; i < kKeys; ++i) changed |= ApplyKey(i, false);
    for (int b = 0; b < kPointerButtons; ++b) changed |= ApplyPointerButton(b, false);
    for (int i = 0; i < _fingerCount; ++i)
        if (_fingers[i].down) changed |= ApplyTouchCancel(_fingers[i].id);
    changed |= !(_stick == Vec2{});
    _stick = {};
    return changed;
}

void Input::BeginFrame() {
    // Must come first, so that events a replay applies here land in this frame's snapshot.
    if (_frameHook) _frameHook();
    _keyHeld = _keyDown;
    // The latches are copied before they are cleared below; the other way round, presses would be
    // lost.
    _keyWentDown = _keyPressedSince;
    _keyWentUp = _keyReleasedSince;
    _keyPressedSince.fill(false);
    _keyReleasedSince.fill(false);

    _buttonHeld = _buttonDown;
    _buttonWentDown = _buttonPressedSince;
    _buttonWentUp = _buttonReleasedSince;
    _buttonPressedSince.fill(false);
    _buttonReleasedSince.fill(false);

    // Taken before the old snapshot is overwritten: from x 100 to 130 gives a delta of 30.
    _pointerDelta = _pointer - _pointerSnapshot;
    _pointerSnapshot = _pointer;
    _stickSnapshot = _stick;

    auto held = [this](Key k) { return _keyHeld[Index(k)]; };
    Vec2 keys{KeyAxis(held(Key::Left) || held(Key::A), held(Key::Right) || held(Key::D)),
              KeyAxis(held(Key::Down) || held(Key::S), held(Key::Up) || held(Key::W))};
    // The keys go first and win ties. Right held with the stick at -0.4 gives 1; with no key held,
    // the same stick gives -0.4.
    _axes = {std::clamp(LargerMagnitude(keys.x, _stick.x), -1.0f, 1.0f),
             std::clamp(LargerMagnitude(keys.y, _stick.y), -1.0f, 1.0f)};

    // Ends first, so that a finger id lifted and put down again reads as an end, then a begin.
    _touchCount = 0;
    // A slot yields at most one touch per frame, either here or in the loop below, so _touches
    // cannot overflow.
    int kept = 0;
    for (int i = 0; i < _fingerCount; ++i) {
        FingerSlot& f = _fingers[i];
        // A finger that went down and up since the last snapshot is not yet reported, so it stays
        // for its Began below and ends next frame. Down at x 10 and lifted at 14, it shows Began
        // at 10, then Ended at 14 with delta 4.
        if (f.reported && f.endPending) {
            _touches[_touchCount++] = {f.id, f.position, f.position - f.reportedPosition,
                                       f.canceled ? TouchPhase::Canceled : TouchPhase::Ended};
            continue;  // dropped from the slots
        }
        // Closes gaps in place and keeps the order: if slot 1 of 0, 1, 2 is dropped, slot 2 moves
        // to 1. `kept` never passes `i`, so no unread slot is overwritten.
        if (kept != i) _fingers[kept] = f;
        ++kept;
    }
    _fingerCount = kept;
    for (int i = 0; i < _fingerCount; ++i) {
        FingerSlot& f = _fingers[i];
        Touch t;
        if (f.beganPending) {
            t = {f.id, f.downPosition, {}, TouchPhase::Began};
            f.beganPending = false;
        } else {
            Vec2 delta = f.position - f.reportedPosition;
            // Compares net movement, so a finger that moved away and back between frames is
            // Stationary.
            t = {f.id, f.position, delta, delta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved};
        }
        f.reported = true;
        // For a Began touch this is the down position, so movement made before its first snapshot
        // appears in the next frame's delta.
        f.reportedPosition = t.position;
        _touches[_touchCount++] = t;
    }
}

bool Input::GetKey(std::string_view name) const {
    auto k = FindKey(name);
    return k && GetKey(*k);
}

bool Input::GetKeyDown(std::string_view name) const {
    auto k = FindKey(name);
    return k && GetKeyDown(*k);
}

bool Input::GetKeyUp(std::string_view name) const {
    auto k = FindKey(name);
    return k && GetKeyUp(*k);
}

float Input::GetAxis(std::string_view name) const {
    auto a = FindAxis(name);
    return a ? GetAxis(*a) : 0.0f;
}

}  // namespace platform

namespace platform {

// When the insets overlap, the low one gives way first. With width 100, left 50 and right 60, the
// result is min(50, 39) = 39, and safeMax then gives 40. With right 120 it is 0, and safeMax gives
// 1.
Vec2 Input::safeMin() const {
    const Vec2 screen = screenSize();
    return {std::min(_insetMin.x, std::max(0.0f, screen.x - _insetMax.x - 1)),
            std::min(_insetMin.y, std::max(0.0f, screen.y - _insetMax.y - 1))};
}

Vec2 Input::safeMax() const {
    // Builds on the already cut low corner, which keeps the two corners at least a pixel apart.
    const Vec2 screen = screenSize(), low = safeMin();
    return {std::max(low.x + 1, screen.x - _insetMax.x), std::max(low.y + 1, screen.y - _insetMax.y)};
}

}  // namespace platform
