#pragma once
// A placeholder advert: a card with a countdown that closes itself after its authored seconds
// of real time (so it also runs out while the game is paused), or at once through its close
// button (bound to AdPlaceholder.Close). The rewarded video's placeholder tells the channel
// when it closes, which pays the reward where the channel plays its videos this way.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace game {

class AdPlaceholder final : public platform::Component {
public:
    float closeAfterSeconds = 5;             // real seconds shown, authored
    platform::Ref<platform::Text> countdown;  // whole seconds left
    std::string countdownText = "{0}";        // authored; {0} is the whole seconds left
    bool reportsVideoClosed = false;          // the rewarded video's placeholder

    void OnEnable() override;  // the countdown starts over each time it is shown
    void Update() override;

    // Hides the card; the video's placeholder then tells the channel.
    void Close();
    float secondsLeft() const { return _secondsLeft; }

    static void Describe(platform::Describer<AdPlaceholder>& d);

private:
    void WriteCountdown();

    float _secondsLeft = 0;
    int _shownSeconds = -1;  // last written, so the text is rebuilt once a second, not each frame
};

}  // namespace game
