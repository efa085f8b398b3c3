#pragma once

#include <Glyph.h>

#include <cstddef>
#include <unordered_map>

// Rendered glyphs by face, size and glyph index. Nothing is ever evicted, so a glyph's address
// stays valid for the life of the process and callers may read it without holding any lock.
// The cache itself is not thread-safe: the font engine's mutex guards it.
class GlyphCache {
public:
    struct Key {
        int32 face = 0;
        // The size in 1/64 pixels, FreeType's unit.
        int32 size = 0;
        uint32 index = 0;

        bool operator==(const Key& other) const = default;
    };

    const Glyph* Find(const Key& key) const;
    // Stores the glyph for the key (which must not be cached yet) and returns its lasting address.
    const Glyph* Insert(const Key& key, Glyph&& glyph);
    int32 CountGlyphs() const { return int32(glyphs.size()); }

private:
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    // Nodes of an unordered map never move, which is what keeps the addresses valid.
    std::unordered_map<Key, Glyph, KeyHash> glyphs;
};
