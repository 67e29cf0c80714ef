#include "app/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <exception>
#include <ostream>

#include "app/console/Console.h"
#include "app/web/WebStorage.h"
#include "app/window/WindowSession.h"
#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/scene/World.h"

namespace app {

namespace {

// What one animation callback needs; lives in WebApp::Run's frame, which the browser's main
// loop keeps alive for the life of the page.
struct PageFrame {
    WindowSession& session;
    platform::World& world;
    WindowOptions& options;
    WebStorage& storage;
    std::chrono::steady_clock::time_point last;

    // The insets page.js measured from the CSS safe area, in drawable pixels; the phone turns,
    // so they are read again each frame.
    void ReadSafeArea() {
        SafeArea& a = options.safeArea;
        a.left = EM_ASM_INT({ return Module.arenaSafeArea ? Module.arenaSafeArea[0] : 0; });
        a.top = EM_ASM_INT({ return Module.arenaSafeArea ? Module.arenaSafeArea[1] : 0; });
        a.right = EM_ASM_INT({ return Module.arenaSafeArea ? Module.arenaSafeArea[2] : 0; });
        a.bottom = EM_ASM_INT({ return Module.arenaSafeArea ? Module.arenaSafeArea[3] : 0; });
    }

    void Run() {
        ReadSafeArea();
        session.HandleEvents();
        const auto now = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        session.Step(real);
        session.Draw();
        session.Swap();
        storage.AfterFrame();
        EM_ASM({ if (Module.arenaFrameDone) Module.arenaFrameDone(); });
    }

    static void RunOne(void* self) {
        auto& frame = *static_cast<PageFrame*>(self);
        try {
            frame.Run();
        } catch (const std::exception& e) {
            platform::log::Error("the page stops: {}", e.what());
            emscripten_cancel_main_loop();
        }
    }

    // A page sent to the background may never come back: what the player changed is written
    // now rather than at an exit that a closed tab never reaches.
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto& frame = *static_cast<PageFrame*>(self);
        if (e->hidden) {
            frame.world.store().Flush();
            frame.storage.AfterFrame();
        }
        return EM_FALSE;
    }
};

}  // namespace

int WebApp::Run(Console& console, platform::World& world, const WindowOptions& options, std::ostream& out,
                std::ostream& err) {
    WindowOptions pageOptions = options;
    WindowSession session(console, world, pageOptions, out);
    try {
        session.Open();
    } catch (const std::exception& e) {
        err << "arena: " << e.what() << "\n";
        return 1;
    }
    WebStorage storage(world.store().file());
    PageFrame frame{session, world, pageOptions, storage, std::chrono::steady_clock::now()};
    emscripten_set_visibilitychange_callback(&frame, EM_FALSE, &PageFrame::OnVisibility);
    // Never returns: the browser calls the frame from its animation callback, and this
    // function's locals stay where they are for as long as the page lives.
    emscripten_set_main_loop_arg(&PageFrame::RunOne, &frame, 0, 1);
    return 0;
}

}  // namespace app
