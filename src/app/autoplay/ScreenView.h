#pragma once
// What the screen's widgets show this frame, as a player sees it: the controls a finger can
// reach (clickable, and on top at their centre, so a button under an open panel is not one),
// which objects are up, and their texts. AutoplayBot reads it once a frame, after the last
// step drew the screen. Screen points are pixels, origin bottom-left, as Input takes them.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Canvas.h"

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace app {

class ScreenView {
public:
    // Refills the view; the buffers are kept between frames.
    void Read(const platform::World& world);

    // Where to tap the reachable control on the object of that name, or null.
    const platform::Vec2* Control(std::string_view name) const;
    // An object of that name is shown (active, under a root canvas).
    bool Shown(std::string_view name) const;
    // The text of the shown text widget on the object of that name; empty when none.
    std::string_view Text(std::string_view name) const;
    // The first whole number in the text of that object ("已累计\n120金币" reads 120).
    std::optional<int> Number(std::string_view name) const { return FirstNumber(Text(name)); }
    // The picture on the shown image of the object of that name; empty when none.
    std::string_view Picture(std::string_view name) const;

    static std::optional<int> FirstNumber(std::string_view text);

private:
    struct Reachable {
        const platform::SceneObject* object = nullptr;
        platform::Vec2 centre;
    };
    const platform::SceneObject* FindShown(std::string_view name) const;

    std::vector<platform::Canvas::DrawItem> _items;
    std::vector<Reachable> _controls;
};

}  // namespace app
