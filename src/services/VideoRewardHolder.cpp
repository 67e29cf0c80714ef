/*
 * Turns a video's result code into at most one action call.
 */
#include "services/VideoRewardHolder.h"

namespace game {

void VideoRewardHolder::operator()(std::string_view code) const {
    // Calling an empty std::function would throw, hence the second test.
    if (code == "1" && _action) _action();
}

}  // namespace game
