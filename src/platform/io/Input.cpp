#include "platform/io/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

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

float LargerMagnitude(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

}  // namespace

std::optional<Input::Key> Input::FindKey(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view Input::KeyName(Key key) {
    size_t i = Index(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

std::optional<Input::Axis> Input::FindAxis(std::string_view name) {
    if (name == "Horizontal") return Axis::Horizontal;
    if (name == "Vertical") return Axis::Vertical;
    return std::nullopt;
}

void Input::SetKey(Key key, bool down) {
    size_t i = Index(key);
    if (i >= kKeys || _keyDown[i] == down) return;
    _keyDown[i] = down;
    (down ? _keyPressedSince : _keyReleasedSince)[i] = true;
}

bool Input::SetKey(std::string_view name, bool down) {
    auto key = FindKey(name);
    if (!key) return false;
    SetKey(*key, down);
    return true;
}

void Input::SetPointerPosition(Vec2 screenPixels) { _pointer = screenPixels; }

void Input::SetPointerButton(int button, bool down) {
    if (!ValidButton(button) || _buttonDown[button] == down) return;
    _buttonDown[button] = down;
    (down ? _buttonPressedSince : _buttonReleasedSince)[button] = true;
}

Input::FingerSlot* Input::FindFinger(int id) {
    for (int i = 0; i < _fingerCount; ++i)
        if (_fingers[i].id == id && _fingers[i].down) return &_fingers[i];
    return nullptr;
}

void Input::TouchDown(int id, Vec2 screenPixels) {
    if (FindFinger(id)) return;  // already down: a repeated report
    if (_fingerCount >= kMaxTouches) return;
    // A reused id whose previous finger still awaits its end gets a slot of its own.
    FingerSlot& f = _fingers[_fingerCount++];
    f = FingerSlot{};
    f.id = id;
    f.down = true;
    f.beganPending = true;
    f.downPosition = f.position = f.reportedPosition = screenPixels;
}

void Input::TouchMove(int id, Vec2 screenPixels) {
    if (FingerSlot* f = FindFinger(id)) f->position = screenPixels;
}

void Input::TouchUp(int id, Vec2 screenPixels) {
    if (FingerSlot* f = FindFinger(id)) {
        f->position = screenPixels;
        f->down = false;
        f->endPending = true;
    }
}

void Input::TouchCancel(int id) {
    if (FingerSlot* f = FindFinger(id)) {
        f->down = false;
        f->endPending = true;
        f->canceled = true;
    }
}

void Input::SetControllerStick(Vec2 value) { _stick = {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)}; }

void Input::ReleaseAll() {
    for (size_t i = 0; i < kKeys; ++i) SetKey(static_cast<Key>(i), false);
    for (int b = 0; b < kPointerButtons; ++b) SetPointerButton(b, false);
    for (int i = 0; i < _fingerCount; ++i)
        if (_fingers[i].down) TouchCancel(_fingers[i].id);
    _stick = {};
}

void Input::SetScreenSize(int widthPixels, int heightPixels) {
    _screenWidth = std::max(1, widthPixels);
    _screenHeight = std::max(1, heightPixels);
}

void Input::BeginFrame() {
    _keyHeld = _keyDown;
    _keyWentDown = _keyPressedSince;
    _keyWentUp = _keyReleasedSince;
    _keyPressedSince.fill(false);
    _keyReleasedSince.fill(false);

    _buttonHeld = _buttonDown;
    _buttonWentDown = _buttonPressedSince;
    _buttonWentUp = _buttonReleasedSince;
    _buttonPressedSince.fill(false);
    _buttonReleasedSince.fill(false);

    _pointerDelta = _pointer - _pointerSnapshot;
    _pointerSnapshot = _pointer;
    _stickSnapshot = _stick;

    auto held = [this](Key k) { return _keyHeld[Index(k)]; };
    Vec2 keys{KeyAxis(held(Key::Left) || held(Key::A), held(Key::Right) || held(Key::D)),
              KeyAxis(held(Key::Down) || held(Key::S), held(Key::Up) || held(Key::W))};
    _axes = {std::clamp(LargerMagnitude(keys.x, _stick.x), -1.0f, 1.0f),
             std::clamp(LargerMagnitude(keys.y, _stick.y), -1.0f, 1.0f)};

    // Ends first, so that a finger id lifted and put down again reads as an end, then a begin.
    _touchCount = 0;
    int kept = 0;
    for (int i = 0; i < _fingerCount; ++i) {
        FingerSlot& f = _fingers[i];
        if (f.reported && f.endPending) {
            _touches[_touchCount++] = {f.id, f.position, f.position - f.reportedPosition,
                                       f.canceled ? TouchPhase::Canceled : TouchPhase::Ended};
            continue;  // dropped from the slots
        }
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
            t = {f.id, f.position, delta, delta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved};
        }
        f.reported = true;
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

void Input::SetSafeInsets(float left, float bottom, float right, float top) {
    _insetMin = {std::max(0.0f, left), std::max(0.0f, bottom)};
    _insetMax = {std::max(0.0f, right), std::max(0.0f, top)};
}

Vec2 Input::safeMin() const {
    const Vec2 screen = screenSize();
    return {std::min(_insetMin.x, std::max(0.0f, screen.x - _insetMax.x - 1)),
            std::min(_insetMin.y, std::max(0.0f, screen.y - _insetMax.y - 1))};
}

Vec2 Input::safeMax() const {
    const Vec2 screen = screenSize(), low = safeMin();
    return {std::max(low.x + 1, screen.x - _insetMax.x), std::max(low.y + 1, screen.y - _insetMax.y)};
}

}  // namespace platform
