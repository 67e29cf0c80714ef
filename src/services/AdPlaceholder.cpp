/*
 * Runs the countdown of a placeholder card. OnEnable loads the authored seconds, Update takes off
 * real frame time and refreshes the text, and Close ends the showing, whether the time ran out or
 * it was called from outside.
 */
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
    // WriteCountdown never computes -1, so the first write after each showing goes through even if
    // the number equals the last one.
    _shownSeconds = -1;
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
    // Hidden before the report, because the report can run the reward action at once; an action
    // that asks for the next video may show this card again, and hiding it afterwards would undo
    // that.
    object().SetActive(false);
    if (reportsVideoClosed) ChannelSdk::Instance().channel().OnVideoPlaceholderClosed();
}

void AdPlaceholder::WriteCountdown() {
    // Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1; the clamp keeps a negative value
    // from showing.
    const int seconds = static_cast<int>(std::ceil(std::max(_secondsLeft, 0.0f)));
    platform::Text* t = countdown.get();
    if (!t || seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    std::string text = countdownText;
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    t->text = std::move(text);
}

void AdPlaceholder::Describe(platform::Describer<AdPlaceholder>& d) {
    d.Field("closeAfterSeconds", &AdPlaceholder::closeAfterSeconds);
    d.Field("countdown", &AdPlaceholder::countdown);
    d.Field("countdownText", &AdPlaceholder::countdownText);
    d.Field("reportsVideoClosed", &AdPlaceholder::reportsVideoClosed);
    d.Property<float>(
        "secondsLeft", [](const AdPlaceholder& p) { return p._secondsLeft; },
        [](AdPlaceholder& p, float v) { p._secondsLeft = v; });
    d.Operation("Close", &AdPlaceholder::Close);
}

}  // namespace game
