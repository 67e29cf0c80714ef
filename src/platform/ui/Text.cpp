/*
 * Registers Text's fields with a Describer under string names, and gives the font size a range of
 * 1 to 1000.
 */
#include "platform/ui/Text.h"

#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ValueCodecs.h"

namespace platform {

void Text::Describe(Describer<Text>& d) {
    d.Field("text", &Text::text);
    d.Field("fontSize", &Text::fontSize).Range(1, 1000);
    d.Field("color", &Text::color);
    d.Field("alignment", &Text::alignment);
    d.Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace platform
