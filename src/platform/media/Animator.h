#pragma once
// The animation controller of a model: named parameters that game code writes and the
// renderer reads to pose the model, plus a playback speed. Headless, nothing poses anything;
// tests read back the last values written.
//
// A name's kind (integer, float, bool or trigger) is fixed by its first write; a write of
// another kind to it is refused with an error line. A trigger stays set until the renderer
// consumes it (or game code resets it), and counts every time it was set.
//
// Parameters live in a small flat vector (a model has a handful): the first write of a name
// allocates room for a model's handful of entries, later writes only compare names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class Animator final : public Component {
public:
    enum class Kind : uint8_t { Integer, Float, Bool, Trigger };
    struct Parameter {
        std::string name;
        Kind kind = Kind::Float;
        int intValue = 0;
        float floatValue = 0;
        bool boolValue = false;  // for a trigger: set and not yet consumed
        int triggerCount = 0;    // times SetTrigger was called
        int writes = 0;          // times any Set wrote it, so a watcher sees a write of an unchanged value
    };

    float speed = 1;  // playback speed, 1 = as authored

    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Unknown names (or names of another kind) read as 0 / false.
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;  // set and not yet consumed
    int TriggerCount(std::string_view name) const;

    // For the renderer: true once per set trigger, which it then clears.
    bool ConsumeTrigger(std::string_view name);

    const std::vector<Parameter>& parameters() const { return _parameters; }

    static void Describe(Describer<Animator>& d);

private:
    // Null when the name holds another kind (the error is logged).
    Parameter* Write(std::string_view name, Kind kind);
    const Parameter* Read(std::string_view name, Kind kind) const;
    // For the console and buttons, which pass the name as text.
    void SetTriggerByName(std::string name) { SetTrigger(name); }
    void ResetTriggerByName(std::string name) { ResetTrigger(name); }

    static constexpr size_t kFirstParameters = 8;
    std::vector<Parameter> _parameters;
};

}  // namespace platform
