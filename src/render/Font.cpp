/*
 * Turns a TrueType font into distance-field glyphs kept in one atlas texture, and reads UTF-8 text
 * as codepoints. A glyph is made in two steps: Render computes its distance field and metrics from
 * the font data alone, then Place uploads the field, moves the atlas pen and records the glyph by
 * codepoint. GetGlyph does both for a single glyph on a miss, while Prepare spreads the rendering
 * of a text's missing glyphs over threads and places them one after another. Construction, placing
 * and destruction call GL, so they need the context current on the calling thread.
 */
#include "render/Font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <stb_truetype.h>

namespace render {

namespace {
constexpr int kAtlas = 1024;   // pixels a side
constexpr int kPadding = 5;    // pixels of distance field around a glyph
constexpr unsigned char kOnEdge = 180;
// The field drops 36 a pixel outwards, from 180 on the outline to 0 at the padding's rim 5 pixels
// away; inwards it saturates at 255 after about 2 pixels.
constexpr float kDistanceScale = 180.0f / kPadding;
constexpr const char* kFamily = "WenQuanYi Micro Hei";
constexpr size_t kGlyphsPerThread = 8;  // fewer are not worth a thread
constexpr unsigned kMostThreads = 8;
}  // namespace

std::string Font::FindDefault() {
    const std::string fix = std::string("font '") + kFamily +
                            "' not found through fontconfig (install fonts-wqy-microhei or pass --font FILE)";
    if (!FcInit()) throw std::runtime_error("fontconfig does not start: " + fix);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFamily));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match) {
        // Both strings point into the matched pattern, so the path is copied to `file` before the
        // pattern is destroyed.
        FcChar8* family = nullptr;
        FcChar8* path = nullptr;
        // fontconfig always answers with some font; only the family asked for will do.
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(family)) == kFamily &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        FcPatternDestroy(match);
    }
    // Reached with no match, another family or a match without a file; all three give the same
    // advice.
    if (file.empty()) throw std::runtime_error(fix);
    return file;
}

Font::Font(const std::string& file) {
    // One read of the whole file: the Chinese font is several megabytes.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read font " + file);
    const std::streamoff size = in.tellg();
    if (size > 0) {
        _data.resize(static_cast<size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(_data.data()), size)) throw std::runtime_error("cannot read font " + file);
    }
    // stb_truetype keeps a pointer into the font bytes, so `_data` must stay unchanged as long as
    // `_info` is used.
    _info = new stbtt_fontinfo;
    const int offset = stbtt_GetFontOffsetForIndex(_data.data(), 0);
    if (_data.size() < 12 || offset < 0 || !stbtt_InitFont(_info, _data.data(), offset)) {
        // A constructor that throws never runs the destructor, so the info is freed by hand here.
        delete _info;
        _info = nullptr;
        throw std::runtime_error("not a TrueType font: " + file);
    }
    _scale = stbtt_ScaleForPixelHeight(_info, kBasePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(_info, &ascent, &descent, &gap);
    _ascent = static_cast<float>(ascent) * _scale;
    // The font's descent is normally negative, below the baseline, so subtracting it adds to the
    // height.
    _lineHeight = static_cast<float>(ascent - descent + gap) * _scale;
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    std::vector<unsigned char> zero(kAtlas * kAtlas, 0);
    // Rows are one byte a pixel and seldom a multiple of four wide; GL's default alignment of 4
    // would skew glyph uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Font::~Font() {
    delete _info;
    if (_texture) glDeleteTextures(1, &_texture);
}

// The reference holds until a later placement fills the atlas and clears the map, so copy the
// glyph if it must outlast further calls.
const Font::Glyph& Font::GetGlyph(uint32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
    Rendered r = Render(codepoint);
    return Place(codepoint, r);
}

void Font::Prepare(const std::string& text) {
    _missing.clear();
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (!_glyphs.count(cp)) _missing.push_back(cp);
    }
    // Sorted and made unique so that a character repeated in the text is rendered once and takes
    // one place in the atlas.
    std::sort(_missing.begin(), _missing.end());
    _missing.erase(std::unique(_missing.begin(), _missing.end()), _missing.end());
    if (_missing.empty()) return;

    std::vector<Rendered> rendered(_missing.size());
    // 5 missing glyphs give 0, raised to 1 thread; 20 give 2; 100 give 12, cut to 4 on a four-core
    // machine. The inner clamp also covers hardware_concurrency answering 0 when it can't tell.
    const unsigned threads = static_cast<unsigned>(std::clamp<size_t>(
        _missing.size() / kGlyphsPerThread, 1, std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads)));
    // Each worker takes every `threads`-th glyph and writes just those slots, so no lock is
    // needed. Render is const and must stay free of GL and atlas changes for this to hold.
    auto renderEvery = [&](unsigned first) {
        for (size_t k = first; k < _missing.size(); k += threads) rendered[k] = Render(_missing[k]);
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(renderEvery, t);
    // The calling thread does share 0 itself, so a single share starts no thread.
    renderEvery(0);
    for (std::thread& w : workers) w.join();
    for (size_t k = 0; k < _missing.size(); ++k) Place(_missing[k], rendered[k]);
}

Font::Rendered Font::Render(uint32_t codepoint) const {
    Rendered r;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(_info, static_cast<int>(codepoint), &advance, &bearing);
    r.metrics.advance = static_cast<float>(advance) * _scale;
    int xoff = 0, yoff = 0;
    // Null for a glyph without an outline, such as a space. Otherwise stb allocates the field, and
    // Place must free it.
    r.sdf = stbtt_GetCodepointSDF(_info, _scale, static_cast<int>(codepoint), kPadding, kOnEdge, kDistanceScale, &r.width,
                                  &r.height, &xoff, &yoff);
    r.metrics.x0 = static_cast<float>(xoff), r.metrics.y0 = static_cast<float>(yoff);
    return r;
}

const Font::Glyph& Font::Place(uint32_t codepoint, Rendered& r) {
    Glyph g = r.metrics;
    const int w = r.width, h = r.height;
    if (r.sdf && w > 0 && h > 0) {
        // Glyphs fill rows from the left with a one-pixel gap, so linear filtering doesn't pick up
        // a neighbour. At pen 1000 a glyph 30 wide needs 1031 pixels, so it opens a new row below
        // the tallest glyph of the last.
        if (_penX + w + 1 > kAtlas) _penX = 1, _penY += _rowHeight + 1, _rowHeight = 0;
        if (_penY + h + 1 > kAtlas) {
            // A full atlas starts over; glyphs still in use are rendered again as they come.
            _glyphs.clear();
            _penX = _penY = 1, _rowHeight = 0;
        }
        glBindTexture(GL_TEXTURE_2D, _texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, _penX, _penY, w, h, GL_RED, GL_UNSIGNED_BYTE, r.sdf);
        g.x1 = g.x0 + static_cast<float>(w), g.y1 = g.y0 + static_cast<float>(h);
        g.u0 = static_cast<float>(_penX) / kAtlas, g.v0 = static_cast<float>(_penY) / kAtlas;
        g.u1 = static_cast<float>(_penX + w) / kAtlas, g.v1 = static_cast<float>(_penY + h) / kAtlas;
        g.empty = false;
        _penX += w + 1;
        _rowHeight = std::max(_rowHeight, h);
    } else {
        // Nothing to draw: the glyph still goes into the map with its advance, so it isn't
        // rendered again at each use.
        g.x0 = g.y0 = 0;
    }
    if (r.sdf) stbtt_FreeSDF(r.sdf, nullptr);
    r.sdf = nullptr;
    return _glyphs.insert_or_assign(codepoint, g).first->second;
}

// Needs `i` within the text, and moves it on by at least one byte, so a loop over malformed text
// still ends.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    // The lead byte's high bits tell how many bytes follow; -1 marks a stray continuation byte or
    // an invalid lead.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text. Just one byte is skipped, so E4 BD
    // alone yields two replacement characters.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E4 BD
    // A0 starts as 4, becomes 0x13D, then 0x4F60.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = byte(i + static_cast<size_t>(k));
        if ((n & 0xC0) != 0x80) {
            // Steps over the lead byte alone, so the byte that broke the sequence is read afresh:
            // C3 41 gives a replacement character, then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace render
