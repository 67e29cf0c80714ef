#include "platform/ui/Text.h"

namespace platform {

void Text::Describe(Describer<Text>& d) {
    d.Field("text", &Text::text);
    d.Field("fontSize", &Text::fontSize);
    d.Field("color", &Text::color);
    d.Field("alignment", &Text::alignment);
    d.Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace platform
