#pragma once
// The nesting limit of every JSON text the game reads: content files and values typed on the
// console. The JSON library parses, copies and frees nested values recursively, so a text is
// scanned for its depth before it is parsed; a deeper one is refused, never half-read.

#include <cstddef>
#include <string_view>

namespace platform {

// Lists and objects inside each other, the outermost counting as 1. Shipped content nests 14
// deep; an object tree's children take two levels each.
inline constexpr size_t kMaxJsonDepth = 128;

// The offset of the bracket that opens a level deeper than maxDepth, or npos if there is none.
// Brackets inside strings do not count; the text need not be valid JSON (the parser judges
// that afterwards). One pass, no allocation.
size_t FindTooDeep(std::string_view text, size_t maxDepth = kMaxJsonDepth);

}  // namespace platform
