#pragma once
// A component that writes every hook it receives into a shared journal, so that tests can
// read the order of hooks and routine steps under a fixed clock.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace test {

using Journal = std::vector<std::string>;

class Probe : public platform::Component {
public:
    explicit Probe(Journal* journal = nullptr, std::string tag = "") : journal(journal), tag(std::move(tag)) {}

    Journal* journal;
    std::string tag;
    int updates = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) {
        if (journal) journal->push_back((tag.empty() ? object().name() : tag) + "." + what);
    }
};

}  // namespace test
