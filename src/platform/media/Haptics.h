#pragma once
// Vibration of the device. The game initialises it once at start-up and asks for short
// vibrations; the front-end installs a device callback (a controller's rumble). Headless there
// is no device: the requests are only recorded, for tests.

#include <functional>

namespace platform {

class Haptics {
public:
    using Device = std::function<void(int milliseconds)>;

    // Called once at start-up; until then requests are recorded but reach no device.
    void Initialise() { _initialised = true; }
    bool initialised() const { return _initialised; }

    // Asks for a vibration of `milliseconds`; zero or less asks for nothing.
    void Vibrate(int milliseconds);

    // The front-end's rumble; an empty one removes it.
    void SetDevice(Device device) { _device = std::move(device); }

    int lastMilliseconds() const { return _lastMilliseconds; }  // 0 before the first request
    int vibrateCount() const { return _count; }

private:
    bool _initialised = false;
    int _lastMilliseconds = 0;
    int _count = 0;
    Device _device;
};

}  // namespace platform
