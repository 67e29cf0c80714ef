/*
 * Derives colours and effect settings from words in a name. Object first reduces the name with
 * Kind, so numbered copies share a colour, then tries a table of words and falls back to a hue
 * hashed from the name and layer, which is the same in every run. Effect tests its words in a
 * fixed order and ends in a default blast. In both, the first match wins, so the order of the
 * entries matters.
 */
#include "render/Palette.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace render {

namespace {

// Finds the word anywhere in the text, ignoring case. The casts matter because tolower is
// undefined for negative char values.
bool Has(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

void Set(float out[4], float r, float g, float b, float a = 1) { out[0] = r, out[1] = g, out[2] = b, out[3] = a; }

void FromHue(float hue, float sat, float val, float out[4]) {
    const float h = hue * 6;
    const float c = val * sat, x = c * (1 - std::abs(std::fmod(h, 2.0f) - 1)), m = val - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h) % 6) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    Set(out, r + m, g + m, b + m);
}

}  // namespace

// Strips the clone suffix, then trailing digits, spaces and punctuation: "Goon_2 (Clone)" becomes
// "Goon_2 " and then "Goon". The result is a view into the caller's text and lives no longer than
// it; a name of digits alone comes out empty.
std::string_view Palette::Kind(std::string_view name) {
    for (std::string_view suffix : {"(Clone)", "(clone)"})
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
            name.remove_suffix(suffix.size());
    while (!name.empty()) {
        const char c = name.back();
        if (std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' || c == '(' || c == ')')
            name.remove_suffix(1);
        else
            break;
    }
    return name;
}

void Palette::Object(std::string_view name, int layer, float out[4]) {
    const std::string_view kind = Kind(name);
    struct Named {
        const char* word;
        float r, g, b;
    };
    static const Named named[] = {
        {"hero", 0.2f, 0.55f, 1.0f},   {"player", 0.2f, 0.55f, 1.0f}, {"boss", 0.75f, 0.1f, 0.55f},
        {"bullet", 1.0f, 0.92f, 0.3f}, {"rocket", 1.0f, 0.45f, 0.1f}, {"laser", 1.0f, 0.15f, 0.2f},
        {"coin", 1.0f, 0.8f, 0.1f},    {"gold", 1.0f, 0.8f, 0.1f},    {"pickup", 0.3f, 1.0f, 0.5f},
        {"heal", 0.3f, 1.0f, 0.4f},    {"wall", 0.42f, 0.45f, 0.52f}, {"turret", 0.55f, 0.6f, 0.35f},
        {"obstacle", 0.5f, 0.46f, 0.42f}, {"crate", 0.62f, 0.44f, 0.24f},
        // the enemy kinds, apart enough to tell in a crowd ("immortal" before the kind it extends)
        {"immortal", 0.95f, 0.82f, 0.25f}, {"academic", 0.58f, 0.32f, 0.78f}, {"operating", 0.82f, 0.86f, 0.88f},
        {"goon", 0.86f, 0.28f, 0.2f},      {"viper", 0.32f, 0.74f, 0.26f},    {"miner", 0.78f, 0.55f, 0.16f},
        {"pregnant", 0.95f, 0.5f, 0.68f},
    };
    // Table order decides when a name holds several words: "PlayerBullet" takes the player's
    // colour, as that entry comes first.
    for (const Named& n : named)
        if (Has(kind, n.word)) return Set(out, n.r, n.g, n.b);
    // Unsigned arithmetic wraps on overflow, so the hash is well defined for a name of any length.
    uint32_t h = 2166136261u;
    for (char c : kind) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    // The layer shifts the hue, so one name differs between layers: a remainder of 900 on layer 2
    // gives 0.9 + 0.26 = 1.16, wrapped to 0.16.
    const float hue = std::fmod(static_cast<float>(h % 1000) / 1000.0f + static_cast<float>(layer) * 0.13f, 1.0f);
    // Squeezes the hue into 0.9 to 1.15 and wraps it past red: 0 stays at 0.9, 0.8 becomes 1.1 and
    // then 0.1. Names with a word in the table never get here.
    if (Has(kind, "enemy") || Has(kind, "monster"))  // warm hues, so enemies read as threats
        return FromHue(std::fmod(0.9f + hue * 0.25f, 1.0f), 0.75f, 0.9f, out);
    FromHue(hue, 0.55f, 0.85f, out);
}

void Palette::Floor(float out[4]) { Set(out, 0.34f, 0.42f, 0.36f); }

EffectLook Palette::Effect(std::string_view kind) {
    // A branch sets only what differs; the other fields keep EffectLook's defaults.
    EffectLook l;
    auto color = [&](float r, float g, float b, float a) { Set(l.color, r, g, b, a); };
    // Earlier tests take precedence, so "fire_smoke" becomes a smoke cloud and "muzzle_fire" a
    // flash, not a fire.
    if (Has(kind, "ice") || Has(kind, "frost")) color(0.55f, 0.85f, 1.0f, 0.9f);
    else if (Has(kind, "blood")) color(0.7f, 0.02f, 0.05f, 0.95f), l.rise = 0.1f, l.size = 0.2f, l.spread = 1.2f;
    else if (Has(kind, "smoke")) color(0.5f, 0.5f, 0.52f, 0.6f), l.shape = EffectLook::Shape::Cloud, l.rise = 1.2f, l.spread = 1.0f, l.size = 0.6f;
    else if (Has(kind, "poison")) color(0.35f, 0.9f, 0.2f, 0.45f), l.shape = EffectLook::Shape::Cloud, l.rise = 0.15f, l.spread = 2.5f, l.size = 1.0f, l.count = 18;
    else if (Has(kind, "bubble") || Has(kind, "shield")) color(0.45f, 0.75f, 1.0f, 0.3f), l.shape = EffectLook::Shape::Bubble;
    else if (Has(kind, "bomb")) color(0.15f, 0.15f, 0.18f, 0.85f), l.shape = EffectLook::Shape::Grow;
    else if (Has(kind, "muzzle") || Has(kind, "flash")) color(1.0f, 0.95f, 0.5f, 0.95f), l.count = 6, l.size = 0.25f, l.spread = 0.5f;
    else if (Has(kind, "burn")) color(1.0f, 0.45f, 0.05f, 0.85f), l.shape = EffectLook::Shape::Cloud, l.rise = 1.5f, l.spread = 0.5f, l.size = 0.3f;
    else if (Has(kind, "fire")) color(1.0f, 0.4f, 0.05f, 0.9f), l.count = 18, l.size = 0.5f, l.spread = 3.0f;
    else color(1.0f, 0.7f, 0.25f, 0.9f), l.count = 16, l.size = 0.45f, l.spread = 2.5f;  // a plain blast
    return l;
}

}  // namespace render
