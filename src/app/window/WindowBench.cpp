/*
 * Times a made-up crowd through the real session. Bullets are created once, then enemies are added
 * up to each count, and every frame moves them all along circles, steps the world and draws it.
 * Only the step and the drawing are timed. The objects are held by pointer, so they must stay
 * alive in the world for the whole run.
 */
#include "app/window/WindowBench.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "app/window/WindowSession.h"
#include "platform/media/Animator.h"
#include "platform/media/Look.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "render/Gl.h"

namespace app {

int WindowBench::Run(WindowSession& session, platform::World& world, int enemyCount, int bulletCount,
                     std::ostream& out) {
    std::vector<platform::SceneObject*> enemies, bullets;
    // The crowd wears the enemy kinds' own looks, in turn, so the count shows what figures cost.
    std::vector<const platform::Look*> looks;
    // Kinds whose template or Look is missing are skipped. With none found, the enemies get no
    // Look at all.
    for (const char* kind : {"Enemy_Academic", "Enemy_AcademicImmortal", "Enemy_Goon", "Enemy_Miner", "Enemy_Operating",
                             "Enemy_Pregnant", "Enemy_Viper"})
        if (const platform::SceneObject* t = world.FindTemplate(kind))
            if (const auto* look = t->GetComponent<platform::Look>()) looks.push_back(look);
    auto spawnEnemy = [&] {
        auto& o = world.CreateObject("Enemy");
        if (!looks.empty()) {
            // The index is the count before this enemy is added: with seven looks, the tenth enemy
            // (index 9) wears looks[2].
            const platform::Look& from = *looks[enemies.size() % looks.size()];
            auto& look = o.AddComponent<platform::Look>();
            look.model = from.model, look.color = from.color, look.trimColor = from.trimColor, look.figure = from.figure;
            look.parts = from.parts, look.poses = from.poses;
        }
        auto& c = o.AddComponent<platform::Collider>();
        c.SetShape(platform::ColliderShape::Capsule);
        // Half the height as centre puts the capsule's foot at y = 0, the height at which place
        // sets the enemies.
        c.SetRadius(0.4f), c.SetHeight(1.8f), c.SetCenter({0, 0.9f, 0});
        o.AddComponent<platform::Animator>().SetBool("Run", true);
        enemies.push_back(&o);
    };
    // On the shipped bullets' layer, which the maps hold apart from itself: thousands of
    // bullets in a small ring then only meet the crowd, as in a round.
    const platform::SceneObject* shipped = world.FindTemplate("Bullet_Pistol");
    const int bulletLayer = shipped ? shipped->layer() : 0;
    for (int i = 0; i < bulletCount; ++i) {
        auto& o = world.CreateObject("Bullet");
        o.SetLayer(bulletLayer);
        auto& c = o.AddComponent<platform::Collider>();
        c.SetRadius(0.12f), c.SetTrigger(true);
        bullets.push_back(&o);
    }
    // Positions depend only on index and world time, so runs are comparable. Enemies circle at
    // radius 3 to 13 and bullets at 1 to 13, so the rings overlap. Enemy 12 has radius 3 + 12 % 11
    // = 4 and starts at angle 12 × 0.37 = 4.44 radians.
    auto place = [&](double t) {
        for (size_t i = 0; i < enemies.size(); ++i) {
            const float a = static_cast<float>(i) * 0.37f + static_cast<float>(t) * 0.3f, r = 3 + static_cast<float>(i % 11);
            enemies[i]->transform().SetPosition({r * std::cos(a), 0, r * std::sin(a)});
        }
        for (size_t i = 0; i < bullets.size(); ++i) {
            const float a = static_cast<float>(i) * 0.0063f * 6.283f + static_cast<float>(t) * 2, r = 1 + static_cast<float>(i % 13);
            bullets[i]->transform().SetPosition({r * std::cos(a), 1.0f, r * std::sin(a)});
        }
    };
    // The second crowd builds on the first: for 300 enemies, 270 join the 30 already there.
    for (int count : {30, enemyCount}) {
        while (static_cast<int>(enemies.size()) < count) spawnEnemy();
        const int frames = 120;
        double stepSeconds = 0, drawSeconds = 0;
        for (int f = 0; f < frames + 10; ++f) {
            session.HandleEvents();
            // Events and placing come before t0, so their cost stays out of the figures.
            place(world.time().time);
            const auto t0 = std::chrono::steady_clock::now();
            session.Step(1.0 / 60);
            const auto t1 = std::chrono::steady_clock::now();
            session.Draw();
            session.Swap();
            // GL calls may return before the GPU has done the work; waiting here counts that work
            // in this frame's drawing time.
            glFinish();
            const auto t2 = std::chrono::steady_clock::now();
            if (f < 10) continue;  // warm-up
            stepSeconds += std::chrono::duration<double>(t1 - t0).count();
            drawSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
        // An average over the measured frames alone: 2.4 seconds in all over 120 frames is 20 ms,
        // or 50 frames per second.
        const double frameMs = (stepSeconds + drawSeconds) * 1000 / frames;
        char line[256];
        std::snprintf(line, sizeof line,
                      "{\"enemies\":%d,\"bullets\":%zu,\"width\":%d,\"height\":%d,\"fps\":%.1f,\"frameMs\":%.2f,"
                      "\"stepMs\":%.2f,\"drawMs\":%.2f,\"drawCalls\":%d,\"instances\":%d}",
                      count, bullets.size(), session.width(), session.height(), 1000 / frameMs, frameMs,
                      stepSeconds * 1000 / frames, drawSeconds * 1000 / frames, session.drawCalls(), session.instances());
        out << line << std::endl;
    }
    return 0;
}

}  // namespace app
