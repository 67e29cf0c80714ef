#pragma once
// A TrueType font (a .ttf, or the first face of a .ttc) whose glyphs are rendered on demand
// as signed distance fields into one texture, so text of any size comes from one atlas and
// one draw. The window opens it once, before the first frame, and hands it the characters a
// screen shows before drawing it (Prepare), which renders them on several threads at once: a
// Chinese screen needs a few hundred glyphs, and one by one they would hold up its first frame.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Gl.h"

struct stbtt_fontinfo;

namespace render {

class Font {
public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box from the pen at the baseline, base pixels, y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
        float advance = 0;                     // base pixels
        bool empty = true;                     // nothing to draw (a space)
    };
    static constexpr float kBasePixels = 32;  // height glyphs are rendered at

    // The file of the game's font through fontconfig; throws std::runtime_error with the fix
    // (install the font or pass --font) when the system has no such family.
    static std::string FindDefault();

    // Throws std::runtime_error naming the file when it cannot be read or is not a font.
    explicit Font(const std::string& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Glyph& GetGlyph(uint32_t codepoint);
    // Renders the glyphs of `text` (UTF-8) not yet in the atlas, spread over the processor's
    // threads, and puts them in the atlas as GetGlyph would. Called on the GL thread.
    void Prepare(const std::string& text);
    size_t glyphCount() const { return _glyphs.size(); }
    float lineHeight() const { return _lineHeight; }  // base pixels
    float ascent() const { return _ascent; }
    GLuint texture() const { return _texture; }

private:
    // A glyph's distance field, rendered on any thread from the font's read-only tables.
    struct Rendered {
        Glyph metrics;
        int width = 0, height = 0;
        unsigned char* sdf = nullptr;  // stbtt's, freed by Place
    };
    Rendered Render(uint32_t codepoint) const;
    // Packs a rendered glyph into the atlas and keeps it; the GL thread only.
    const Glyph& Place(uint32_t codepoint, Rendered& r);

    std::vector<unsigned char> _data;
    stbtt_fontinfo* _info = nullptr;
    float _scale = 1, _ascent = 0, _lineHeight = 0;
    GLuint _texture = 0;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::vector<uint32_t> _missing;  // reused by Prepare
    int _penX = 1, _penY = 1, _rowHeight = 0;
};

// Decodes one UTF-8 character at text[i] and moves i past it; a broken byte reads as U+FFFD.
uint32_t NextCodepoint(const std::string& text, size_t& i);

}  // namespace render
