#pragma once
// The page's front end: the window's session (WindowSession) driven by the browser's animation
// callback instead of a loop of its own, since nothing in a page may block. Each frame reads
// the safe area the page measured (CSS insets), handles SDL's events (touches reach the
// floating joystick as on a phone), steps the world with the real frame time, draws, and lets
// WebStorage write back the settings a flush changed.

#include "app/window/WindowApp.h"

namespace app {

class Console;

class WebApp {
public:
    // Opens the session and hands the frame to the browser; does not return while the page
    // lives. A session that cannot open is one line on `err` and exit code 1.
    static int Run(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out,
                   std::ostream& err);
};

}  // namespace app
