/*
 * Keeps animation parameters in a flat list searched by name. The setters go through Write, which
 * finds or adds the entry, checks its kind and counts the write, and then store their value in it.
 * The getters go through Read, which adds nothing and logs nothing. ConsumeTrigger searches for
 * itself, so that clearing a trigger counts as no write.
 */
#include "platform/media/Animator.h"

#include "platform/io/Log.h"
#include "platform/scene/Describer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"

namespace platform {

namespace {

const char* KindName(Animator::Kind k) {
    switch (k) {
        case Animator::Kind::Integer: return "an integer";
        case Animator::Kind::Float: return "a float";
        case Animator::Kind::Bool: return "a bool";
        case Animator::Kind::Trigger: return "a trigger";
    }
    return "?";
}

}  // namespace

// The pointer leads into the vector, so it holds only until another new name makes the vector
// grow; the setters use it at once and keep nothing.
Animator::Parameter* Animator::Write(std::string_view name, Kind kind) {
    for (Parameter& p : _parameters) {
        if (p.name != name) continue;
        if (p.kind == kind) {
            ++p.writes;
            return &p;
        }
        log::Error("animator on {}: parameter \"{}\" is {}, not {}", object().name(), name,
                   KindName(p.kind), KindName(kind));
        return nullptr;
    }
    // A model's handful of names all fit in the first block: an enemy's first attack, long
    // after the level has warmed up, adds its name without touching the heap.
    if (_parameters.empty()) _parameters.reserve(kFirstParameters);
    // The other fields keep their defaults, so ResetTrigger on a new name adds an unset trigger
    // with a triggerCount of 0.
    Parameter& p = _parameters.emplace_back();
    p.name = name;
    p.kind = kind;
    p.writes = 1;
    return &p;
}

const Animator::Parameter* Animator::Read(std::string_view name, Kind kind) const {
    // Write keeps names unique, so the first match settles the answer, and a match of another kind
    // gives null just as an unknown name does.
    for (const Parameter& p : _parameters)
        if (p.name == name) return p.kind == kind ? &p : nullptr;
    return nullptr;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter* p = Write(name, Kind::Integer)) p->intValue = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* p = Write(name, Kind::Float)) p->floatValue = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Write(name, Kind::Bool)) p->boolValue = value;
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = Write(name, Kind::Trigger)) {
        p->boolValue = true;
        // Two sets before one consume leave a single flag to consume but raise this count by two.
        ++p->triggerCount;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Write(name, Kind::Trigger)) p->boolValue = false;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Read(name, Kind::Integer);
    return p ? p->intValue : 0;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Read(name, Kind::Float);
    return p ? p->floatValue : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Read(name, Kind::Bool);
    return p && p->boolValue;
}

bool Animator::GetTrigger(std::string_view name) const {
    const Parameter* p = Read(name, Kind::Trigger);
    return p && p->boolValue;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = Read(name, Kind::Trigger);
    return p ? p->triggerCount : 0;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    for (Parameter& p : _parameters) {
        if (p.name != name) continue;
        if (p.kind != Kind::Trigger || !p.boolValue) return false;
        p.boolValue = false;
        return true;
    }
    return false;
}

void Animator::Describe(Describer<Animator>& d) {
    d.Field("speed", &Animator::speed);
    d.Operation("SetTrigger", &Animator::SetTriggerByName);
    d.Operation("ResetTrigger", &Animator::ResetTriggerByName);
}

}  // namespace platform
