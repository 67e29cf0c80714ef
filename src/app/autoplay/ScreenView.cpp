/*
 * Read takes a snapshot of the drawn items and keeps, from those, the buttons that a press at
 * their centre would really reach. The lookups by name scan that snapshot and not the world, so
 * they follow the last Read and find nothing before the first. Control points into the snapshot
 * itself, so its result must not be kept past the next Read.
 */
#include "app/autoplay/ScreenView.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

// The nearest button at or above `object`: the one a press on it clicks.
const platform::Button* HandlingButton(const platform::SceneObject* object) {
    for (; object; object = object->parent())
        if (const auto* b = object->GetComponent<platform::Button>()) return b;
    return nullptr;
}

}  // namespace

void ScreenView::Read(const platform::World& world) {
    platform::Canvas::CollectDrawOrder(world, _items);
    _controls.clear();
    for (const auto& item : _items) {
        const auto* button = item.object->GetComponent<platform::Button>();
        if (!button || !button->clickable()) continue;
        const platform::Vec2 centre = item.layout.rect.center();
        // Covered controls are out of a finger's reach, as a panel over the home screen makes them.
        const platform::Canvas::Hit hit = platform::Canvas::HitTest(world, centre);
        // The hit may land on a child of the button, such as its label, so the nearest button
        // above the hit is compared, not the hit object.
        if (HandlingButton(hit.target) != button) continue;
        _controls.push_back({item.object, centre});
    }
}

const platform::Vec2* ScreenView::Control(std::string_view name) const {
    for (const auto& c : _controls)
        if (c.object->name() == name) return &c.centre;
    return nullptr;
}

const platform::SceneObject* ScreenView::FindShown(std::string_view name) const {
    for (const auto& item : _items)
        if (item.object->name() == name) return item.object;
    return nullptr;
}

bool ScreenView::Shown(std::string_view name) const { return FindShown(name) != nullptr; }

std::string_view ScreenView::Text(std::string_view name) const {
    for (const auto& item : _items) {
        // A match without an enabled text does not end the search, as a later item of the same
        // name may have one.
        if (item.object->name() != name) continue;
        if (const auto* t = item.object->GetComponent<platform::Text>(); t && t->enabled()) return t->text;
    }
    return {};
}

std::string_view ScreenView::Picture(std::string_view name) const {
    for (const auto& item : _items) {
        if (item.object->name() != name) continue;
        if (const auto* i = item.object->GetComponent<platform::Image>(); i && i->enabled()) return i->sprite;
    }
    return {};
}

// Only the digits 0 to 9 count: "-5" reads 5, and "1,200" reads 1 because the comma ends the run.
std::optional<int> ScreenView::FirstNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value cannot overflow before the next multiplication;
        // "2147483648" gives none.
        if (value > 2147483647LL) return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace app
