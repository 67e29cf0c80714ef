#include "services/AdPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "services/ChannelSdk.h"

namespace game {

void AdPlaceholder::OnEnable() {
    _secondsLeft = closeAfterSeconds;
    WriteCountdown();
}

void AdPlaceholder::Update() {
    _secondsLeft -= world().time().realDt;
    if (_secondsLeft <= 0) {
        Close();
        return;
    }
    WriteCountdown();
}

void AdPlaceholder::Close() {
    if (!object().activeSelf()) return;  // a second press in the same frame
    object().SetActive(false);
    if (reportsVideoClosed) ChannelSdk::Instance().channel().OnVideoPlaceholderClosed();
}

void AdPlaceholder::WriteCountdown() {
    if (auto* t = countdown.get()) t->text = std::to_string(static_cast<int>(std::ceil(std::max(_secondsLeft, 0.0f))));
}

void AdPlaceholder::Describe(platform::Describer<AdPlaceholder>& d) {
    d.Field("closeAfterSeconds", &AdPlaceholder::closeAfterSeconds);
    d.Field("countdown", &AdPlaceholder::countdown);
    d.Field("reportsVideoClosed", &AdPlaceholder::reportsVideoClosed);
    d.Property<float>(
        "secondsLeft", [](const AdPlaceholder& p) { return p._secondsLeft; },
        [](AdPlaceholder& p, float v) { p._secondsLeft = v; });
    d.Operation("Close", &AdPlaceholder::Close);
}

}  // namespace game
