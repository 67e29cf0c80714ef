/*
 * Registers an image's fields under the names that outside code uses for them.
 */
#include "platform/ui/Image.h"

#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ValueCodecs.h"

namespace platform {

void Image::Describe(Describer<Image>& d) {
    d.Field("sprite", &Image::sprite);
    d.Field("color", &Image::color);
    d.Field("fillMethod", &Image::fillMethod);
    d.Field("fillOrigin", &Image::fillOrigin);
    d.Field("fillClockwise", &Image::fillClockwise);
    d.Field("raycastTarget", &Image::raycastTarget);
    // Goes through the getter and setter because the member is private and must stay in 0..1:
    // writing 1.5 stores 1.
    d.Property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); });
    d.Operation("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace platform
