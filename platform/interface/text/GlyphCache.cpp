/*
 * Looks up and stores rendered glyphs in a hash map, handing out pointers to the glyphs held in
 * its nodes.
 */
#include <GlyphCache.h>

#include <cassert>
#include <utility>

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
    // Size starts at bit 20 and face at bit 40; larger values overlap, and Key's equality still
    // tells such keys apart.
    uint64 value = (uint64(uint32(key.face)) << 40) ^ (uint64(uint32(key.size)) << 20) ^ key.index;
    // A 64-bit mix so that neighbouring glyph indices spread over the buckets.
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    return size_t(value);
}

const Glyph* GlyphCache::Find(const Key& key) const {
    auto found = glyphs.find(key);
    return found != glyphs.end() ? &found->second : nullptr;
}

const Glyph* GlyphCache::Insert(const Key& key, Glyph&& glyph) {
    auto [position, inserted] = glyphs.emplace(key, std::move(glyph));
    assert(inserted && "a glyph is rendered once");
    (void)inserted;
    return &position->second;
}
