/*
 * Keeps two comfort choices in statics backed by the store and shows them in the scene. Start
 * loads both, resolves the HUD names, then places the objects and writes the labels. Each switch
 * changes its static, stores and flushes it, then refreshes what depends on it.
 */
#include "menus/ComfortSettings.h"

#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

namespace game {

bool ComfortSettings::IsLeftHanded = false;
int ComfortSettings::FrameCapHz = 0;

namespace {

// The same place seen in a mirror down the middle of its parent.
void Mirror(platform::RectTransform& rt) {
    // Saved because the next line overwrites it. Anchors 0 to 0.25 become 0.75 to 1, and an offset
    // of 40 becomes -40. Applying this twice restores the original placement.
    const float low = rt.anchorMin.x;
    rt.anchorMin.x = 1 - rt.anchorMax.x;
    rt.anchorMax.x = 1 - low;
    rt.pivot.x = 1 - rt.pivot.x;
    rt.anchoredPosition.x = -rt.anchoredPosition.x;
}

const std::string& Label(const std::vector<std::string>& labels, size_t i) {
    // Static so the returned reference outlives the call; a label missing from the authored list
    // shows as blank text.
    static const std::string none;
    return i < labels.size() ? labels[i] : none;
}

}  // namespace

void ComfortSettings::ReadStored(const platform::Store& store) {
    IsLeftHanded = store.GetInt(kLeftHandedKey, 0) == 1;
    const int cap = store.GetInt(kFrameCapKey, 0);
    FrameCapHz = cap == 30 || cap == 60 ? cap : 0;
}

void ComfortSettings::Start() {
    ReadStored(world().store());
    _mirrored.clear();
    // Names with no matching object are skipped, so a scene may hold just some of them.
    for (const std::string& name : mirrored)
        if (platform::SceneObject* o = world().Find(name)) _mirrored.emplace_back(o);
    PlaceSides();
    WriteTexts();
}

void ComfortSettings::LeftHanded() {
    IsLeftHanded = !IsLeftHanded;
    world().store().SetInt(kLeftHandedKey, IsLeftHanded ? 1 : 0);
    world().store().Flush();
    PlaceSides();
    WriteTexts();
}

void ComfortSettings::FrameCap() {
    // Runs 0, 30, 60, 0; a value outside these would go to 30.
    FrameCapHz = FrameCapHz == 30 ? 60 : FrameCapHz == 60 ? 0 : 30;
    world().store().SetInt(kFrameCapKey, FrameCapHz);
    world().store().Flush();
    WriteTexts();
}

void ComfortSettings::PlaceSides() {
    // Mirroring is its own inverse, so a repeated call for the same side would put everything
    // back. The flag makes such calls harmless.
    if (_sidesSwapped == IsLeftHanded) return;
    for (const auto& ref : _mirrored)
        if (platform::SceneObject* o = ref.get())
            if (auto* rt = o->GetComponent<platform::RectTransform>()) Mirror(*rt);
    _sidesSwapped = IsLeftHanded;
}

void ComfortSettings::WriteTexts() {
    if (platform::Text* t = leftHandedText.get()) t->text = Label(leftHandedLabels, IsLeftHanded ? 1 : 0);
    if (platform::Text* t = frameCapText.get()) t->text = Label(frameCapLabels, FrameCapHz == 30 ? 1 : FrameCapHz == 60 ? 2 : 0);
}

void ComfortSettings::Describe(platform::Describer<ComfortSettings>& d) {
    d.Field("mirrored", &ComfortSettings::mirrored);
    d.Field("leftHandedText", &ComfortSettings::leftHandedText);
    d.Field("frameCapText", &ComfortSettings::frameCapText);
    d.Field("leftHandedLabels", &ComfortSettings::leftHandedLabels);
    d.Field("frameCapLabels", &ComfortSettings::frameCapLabels);
    d.Operation("LeftHanded", &ComfortSettings::LeftHanded);
    d.Operation("FrameCap", &ComfortSettings::FrameCap);
}

}  // namespace game
