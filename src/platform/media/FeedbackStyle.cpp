/*
 * Copies the component's style groups into the world's feedback on enabling, so a field changed
 * later has no effect there until the component is enabled again.
 */
#include "platform/media/FeedbackStyle.h"

#include "platform/scene/Describer.h"
#include "platform/scene/World.h"

namespace platform {

void FeedbackStyle::OnEnable() { world().feedback().SetStyle(style()); }

void FeedbackStyle::Describe(Describer<FeedbackStyle>& d) {
    d.Field("flash", &FeedbackStyle::flash)
        .Field("numbers", &FeedbackStyle::numbers)
        .Field("burst", &FeedbackStyle::burst)
        .Field("token", &FeedbackStyle::token)
        .Field("hurt", &FeedbackStyle::hurt)
        .Field("low", &FeedbackStyle::low);
}

}  // namespace platform
