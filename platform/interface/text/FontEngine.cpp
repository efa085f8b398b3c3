/*
 * Turns a family, style and size into line metrics, text widths and positioned glyphs, with
 * fontconfig choosing the font file and FreeType rendering it. A request passes through FaceFor,
 * which gives a face number, and SizeKey, which gives the size in 1/64 pixels; these two numbers
 * then key the metrics and, with a glyph index, the glyph cache. A FreeType face holds one current
 * size and one loaded glyph, so SelectSize must come before its metrics are read or Render is
 * called, all under the engine's mutex. Failed lookups are cached like successful ones, as
 * kNoFace, zero metrics or an empty glyph, so a broken font costs one attempt and not one per
 * call.
 */
#include <FontEngine.h>

#include <Font.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace {

// FreeType is built without its own error strings here, so the table comes from its header.
const char* FreeTypeErrorText(FT_Error error) {
#undef FTERRORS_H_
// FT_FREETYPE_H has already pulled in the error header, so its guard has to be undefined before it
// can expand again. With these macros the list becomes the cases of a switch, and a code outside
// the list falls through to the text after it.
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(name, value, text)                                                             \
    case value:                                                                                    \
        return text;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown error";
}

// The one translation of FreeType's errors into the layer's status codes.
status_t StatusFromFreeType(FT_Error error) {
    switch (error) {
    case FT_Err_Ok:
        return B_OK;
    case FT_Err_Out_Of_Memory:
        return B_NO_MEMORY;
    case FT_Err_Cannot_Open_Resource:
        return B_ENTRY_NOT_FOUND;
    case FT_Err_Unknown_File_Format:
    case FT_Err_Invalid_File_Format:
        return B_BAD_DATA;
    default:
        return B_ERROR;
    }
}

const FcChar8* FcText(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

// The value of a string property that equals the name without regard to case, as the font file
// spells it, or null; fonts may list several families or styles.
const char* MatchingValue(FcPattern* pattern, const char* property, const char* name) {
    // The string belongs to the pattern and is not copied, so the returned pointer must not be
    // used once the pattern is destroyed.
    FcChar8* value = nullptr;
    for (int index = 0; FcPatternGetString(pattern, property, index, &value) == FcResultMatch;
         index++) {
        if (FcStrCmpIgnoreCase(value, FcText(name)) == 0)
            return reinterpret_cast<const char*>(value);
    }
    return nullptr;
}

const char* FirstValue(FcPattern* pattern, const char* property) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, property, 0, &value) != FcResultMatch)
        return nullptr;
    return reinterpret_cast<const char*>(value);
}

uint16 FaceOfMatch(FcPattern* pattern) {
    // fontconfig leaves the variable alone when the property is missing, so such a font counts as
    // regular and upright.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    uint16 face = 0;
    // Demibold and heavier weights count as bold, and oblique counts as italic. The regular bit is
    // set just when neither of the others is, so it never appears together with them.
    if (weight >= FC_WEIGHT_DEMIBOLD)
        face |= B_BOLD_FACE;
    if (slant != FC_SLANT_ROMAN)
        face |= B_ITALIC_FACE;
    return face != 0 ? face : uint16(B_REGULAR_FACE);
}

// FreeType's 26.6 fixed point: sizes are kept in 1/64 pixels, so fractional sizes work.
int32 SizeKey(float size) {
    // Written as a negation so that NaN, which fails every comparison, gives 0 like zero and
    // negative sizes do. Callers take 0 to mean that there is nothing to measure or draw.
    if (!(size > 0))
        return 0;
    // The limit is applied before the conversion, so a huge or infinite size cannot overflow the
    // integer. A size of 12.5 becomes 800.
    return int32(std::lround(std::min(size, BFont::kMaxSize) * 64));
}

int32 WholePixels(FT_Pos value) {
    // Rounds 26.6 fixed point to the nearest pixel, halves upwards: 416, which is 6.5 pixels,
    // gives 448 >> 6 = 7, while 415 gives 6.
    return int32((value + 32) >> 6);
}

// FreeType's bitmap is the outline's box, which may hold rows and columns of zero coverage;
// cutting them off makes a glyph's box exactly its ink, so masks are no larger than drawn.
void Trim(Glyph* glyph) {
    // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom
    // are exclusive, one past the last ink.
    int32 left = glyph->width;
    int32 right = 0;
    int32 top = glyph->height;
    int32 bottom = 0;
    for (int32 row = 0; row < glyph->height; row++) {
        const uint8* line = glyph->coverage.data() + size_t(row) * size_t(glyph->width);
        for (int32 column = 0; column < glyph->width; column++) {
            if (line[column] == 0)
                continue;
            left = std::min(left, column);
            right = std::max(right, column + 1);
            top = std::min(top, row);
            bottom = std::max(bottom, row + 1);
        }
    }
    // No pixel had ink, as with a space. The advance is left alone, so the pen still moves past
    // the glyph.
    if (left >= right) {
        glyph->width = 0;
        glyph->height = 0;
        glyph->coverage.clear();
        return;
    }
    if (left == 0 && top == 0 && right == glyph->width && bottom == glyph->height)
        return;
    std::vector<uint8> trimmed(size_t(right - left) * size_t(bottom - top));
    for (int32 row = top; row < bottom; row++) {
        std::memcpy(trimmed.data() + size_t(row - top) * size_t(right - left),
                    glyph->coverage.data() + size_t(row) * size_t(glyph->width) + left,
                    size_t(right - left));
    }
    // The offsets move with the cut so that the ink stays where it was. The top is measured
    // upwards from the baseline, hence the subtraction: a top of 10 with two blank rows removed
    // becomes 8.
    glyph->left += left;
    glyph->top -= top;
    glyph->width = right - left;
    glyph->height = bottom - top;
    glyph->coverage = std::move(trimmed);
}

// FaceFor builds a std::string key from the names, which must not be done from a null pointer.
const char* FontText(const char* text) {
    return text != nullptr ? text : "";
}

constexpr const char* kNoFontMessage =
    "no usable font was found; text is neither measured nor drawn";

} // namespace

void FontEngine::ConfigCloser::operator()(_FcConfig* config) const {
    FcConfigDestroy(config);
}

void FontEngine::PatternCloser::operator()(_FcPattern* pattern) const {
    FcPatternDestroy(pattern);
}

void FontEngine::LibraryCloser::operator()(FT_LibraryRec_* library) const {
    FT_Done_FreeType(library);
}

// Faces have to be closed before their library. The header declares faces after library, and
// members are destroyed in reverse order, so that declaration order must be kept.
void FontEngine::FaceCloser::operator()(FT_FaceRec_* face) const {
    FT_Done_Face(face);
}

FontEngine& FontEngine::Default() {
    static FontEngine* engine = new FontEngine();
    return *engine;
}

FontEngine::FontEngine() {
    // On failure this stays null, which Match checks for; lookups then end as if no font existed.
    config.reset(FcInitLoadConfigAndFonts());
    // fontconfig keeps its data where the leak checker cannot follow it, so the configuration is
    // released at exit; the faces stay open for threads that still draw with them.
    std::atexit([] {
        // An exit handler takes no arguments, so it reaches the engine through Default(). It takes
        // the mutex because other threads may be in the middle of a match.
        FontEngine& engine = Default();
        std::lock_guard lock(engine.mutex);
        engine.config.reset();
        engine.config_released = true;
    });
    // If this fails the library stays null, and OpenFace then turns faces away with B_NO_INIT.
    FT_Library new_library = nullptr;
    if (FT_Error error = FT_Init_FreeType(&new_library); error != 0)
        ReportFreeType("starting FreeType", error);
    else
        library.reset(new_library);
}

FontEngine::~FontEngine() = default;

void FontEngine::Report(const std::string& message) {
    try {
        // A mutex of its own is needed, because many reports are made while the engine's mutex is
        // held and a std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(report_mutex);
        if (!reported.insert(message).second)
            return;
    } catch (const std::exception&) {
        // Without memory to remember the message it is printed anyway: better twice than never.
    }
    std::fprintf(stderr, "Vexo: fonts: %s\n", message.c_str());
    std::fflush(stderr);
}

void FontEngine::ReportNoFont() {
    // The flag is written under the engine's mutex, so this must be called with that mutex held.
    if (!config_released)
        Report(kNoFontMessage);
}

status_t FontEngine::ReportFreeType(const std::string& what, int error) {
    Report(what + ": " + FreeTypeErrorText(error));
    return StatusFromFreeType(error);
}

// The text must not be empty, since the first byte is read without looking at the end. For E2 82
// AC the lead gives 2, the next byte makes it 0x82 and the last 0x20AC, the euro sign.
uint32 FontEngine::NextCharacter(const char*& text, const char* end) {
    const auto* bytes = reinterpret_cast<const uint8*>(text);
    const uint8 lead = bytes[0];
    text++;
    if (lead < 0x80)
        return lead;

    // The ranges of Unicode's table of well-formed sequences: the second byte's range depends on
    // the lead byte, which rules out overlong forms, surrogates and values beyond U+10FFFF.
    int32 count = 0;
    // These bounds hold for the second byte alone; later bytes may use the whole range 0x80 to
    // 0xBF. With the lead 0xE0 the lower bound rises to 0xA0, so E0 80 is refused as overlong.
    uint8 second_low = 0x80;
    uint8 second_high = 0xbf;
    uint32 character = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        count = 1;
        character = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        count = 2;
        character = lead & 0x0f;
        if (lead == 0xe0)
            second_low = 0xa0;
        else if (lead == 0xed)
            second_high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        count = 3;
        character = lead & 0x07;
        if (lead == 0xf0)
            second_low = 0x90;
        else if (lead == 0xf4)
            second_high = 0x8f;
    } else {
        // Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 cannot begin a character,
        // so just that one byte is consumed.
        return kReplacementCharacter;
    }

    for (int32 index = 0; index < count; index++) {
        if (text >= end)
            return kReplacementCharacter;
        const uint8 byte = *reinterpret_cast<const uint8*>(text);
        const uint8 low = index == 0 ? second_low : 0x80;
        const uint8 high = index == 0 ? second_high : 0xbf;
        // The unexpected byte is not consumed. In E2 82 41 the first two bytes give one
        // replacement character, and the next call reads 41 as the letter A.
        if (byte < low || byte > high)
            return kReplacementCharacter;
        character = (character << 6) | (byte & 0x3f);
        text++;
    }
    return character;
}

FontEngine::Pattern FontEngine::Match(const char* family, const char* style, uint16 face) {
    if (config == nullptr)
        return nullptr;
    Pattern pattern(FcPatternCreate());
    if (pattern == nullptr)
        return nullptr;
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family));
    // A named style decides weight and slant by itself; the face bits are used just when no style
    // is given.
    if (style != nullptr) {
        FcPatternAddString(pattern.get(), FC_STYLE, FcText(style));
    } else {
        FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                            (face & B_BOLD_FACE) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.get(), FC_SLANT,
                            (face & B_ITALIC_FACE) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    }
    // fontconfig requires both substitutions before a match: the first applies the configured
    // rules and aliases, the second fills in properties that are still unset.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // fontconfig offers its closest font even when the family is not installed, so a result does
    // not prove that the family exists. Callers compare the names themselves.
    return Pattern(FcFontMatch(config.get(), pattern.get(), &result));
}

status_t FontEngine::OpenFace(const Pattern& pattern, int32* face) {
    *face = kNoFace;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern.get(), FC_FILE, 0, &file) != FcResultMatch) {
        ReportNoFont();
        return B_ENTRY_NOT_FOUND;
    }
    FcPatternGetInteger(pattern.get(), FC_INDEX, 0, &index);
    const char* path = reinterpret_cast<const char*>(file);
    // One file can hold several faces, as font collections do, so the index is part of the key.
    // Different names that lead to the same file and index share one face.
    auto key = std::make_pair(std::string(path), int32(index));
    // A file that failed before is not opened again. The first failure returns its specific
    // status, later ones B_ERROR.
    if (auto found = faces_by_file.find(key); found != faces_by_file.end()) {
        *face = found->second;
        return *face != kNoFace ? B_OK : B_ERROR;
    }
    if (library == nullptr) {
        faces_by_file.emplace(key, kNoFace);
        return B_NO_INIT;
    }
    FT_Face opened = nullptr;
    if (FT_Error error = FT_New_Face(library.get(), path, index, &opened); error != 0) {
        faces_by_file.emplace(key, kNoFace);
        return ReportFreeType(std::string("opening ") + path, error);
    }
    // The two vectors run in parallel and must grow together. Their index is the face number
    // stored in the maps and cache keys, so entries must not be removed or reordered.
    faces.emplace_back(opened);
    // Zero stands for no size set yet. The public methods turn away a size key of 0, so the first
    // SelectSize for a face does reach FreeType.
    face_sizes.push_back(0);
    *face = int32(faces.size() - 1);
    faces_by_file.emplace(key, *face);
    return B_OK;
}

status_t FontEngine::Accept(const Pattern& pattern, const char* family, const char* style,
                            StyleMatch* match) {
    if (pattern == nullptr) {
        ReportNoFont();
        return B_NAME_NOT_FOUND;
    }
    // The match has to carry the requested family, and the style if one was given; otherwise it is
    // a substitute and is refused here, before its file is opened. Names too long for the font
    // name limits are refused as well and not cut short.
    const char* family_name = MatchingValue(pattern.get(), FC_FAMILY, family);
    const char* style_name = style != nullptr ? MatchingValue(pattern.get(), FC_STYLE, style)
                                              : FirstValue(pattern.get(), FC_STYLE);
    if (family_name == nullptr || style_name == nullptr ||
        std::strlen(family_name) > size_t(B_FONT_FAMILY_LENGTH) ||
        std::strlen(style_name) > size_t(B_FONT_STYLE_LENGTH))
        return B_NAME_NOT_FOUND;
    int32 face = kNoFace;
    if (status_t status = OpenFace(pattern, &face); status != B_OK)
        return status;
    // The result is written after the face has opened, so a failure leaves the caller's match
    // untouched. The strings are copied here because they still belong to the pattern.
    match->family = family_name;
    match->style = style_name;
    match->face = FaceOfMatch(pattern.get());
    // The font will ask for these names when it is measured; they need no second match.
    faces_by_name[match->family + '\n' + match->style] = face;
    return B_OK;
}

status_t FontEngine::FindStyle(const char* family, const char* style, StyleMatch* match) {
    if (family == nullptr || family[0] == '\0')
        return B_NAME_NOT_FOUND;
    try {
        std::lock_guard lock(mutex);
        // The temporary pattern lives until Accept returns, which is long enough for the names it
        // copies.
        return Accept(Match(family, style, B_REGULAR_FACE), family, style, match);
    } catch (const std::exception& exception) {
        Report(std::string("finding a style: ") + exception.what());
        return B_NO_MEMORY;
    }
}

status_t FontEngine::FindFace(const char* family, uint16 face, StyleMatch* match) {
    if (family == nullptr || family[0] == '\0')
        return B_NAME_NOT_FOUND;
    try {
        std::lock_guard lock(mutex);
        return Accept(Match(family, nullptr, face), family, nullptr, match);
    } catch (const std::exception& exception) {
        Report(std::string("finding a face: ") + exception.what());
        return B_NO_MEMORY;
    }
}

int32 FontEngine::FaceFor(const char* family, const char* style) {
    // The newline keeps the two names apart, so that "A B" with "C" and "A" with "B C" get
    // different keys.
    name_key.assign(family);
    name_key += '\n';
    name_key += style;
    // A stored kNoFace is returned too, so a missing font is not searched for again. Names already
    // here need no configuration and keep working after it has been released at exit.
    if (auto found = faces_by_name.find(name_key); found != faces_by_name.end())
        return found->second;

    // Only fonts that never went through FindStyle get here: the system fonts and their copies.
    // They take whatever fontconfig offers in place of a missing family, so that the editor
    // still shows text on a machine without it.
    int32 face = kNoFace;
    Pattern pattern = Match(family, style, B_REGULAR_FACE);
    if (pattern == nullptr) {
        ReportNoFont();
    } else if (OpenFace(pattern, &face) == B_OK &&
               MatchingValue(pattern.get(), FC_FAMILY, family) == nullptr) {
        const char* substitute = FirstValue(pattern.get(), FC_FAMILY);
        Report(std::string(family) + " " + style + " is missing; using " +
               (substitute != nullptr ? substitute : "another font"));
    }
    faces_by_name.emplace(name_key, face);
    return face;
}

bool FontEngine::SelectSize(int32 face, int32 size) {
    if (face_sizes[face] == size)
        return true;
    // A width of 0 means the same as the height, and at 72 dots per inch a point is a pixel, so a
    // size of 800 gives 12.5 pixels. On failure the recorded size stays as it was.
    if (FT_Error error = FT_Set_Char_Size(faces[face].get(), 0, size, 72, 72); error != 0) {
        ReportFreeType("setting the size " + std::to_string(size / 64.0), error);
        return false;
    }
    face_sizes[face] = size;
    return true;
}

const FontEngine::LineMetrics* FontEngine::MetricsFor(int32 face, int32 size) {
    // The face fills the upper 32 bits and the size the lower: face 2 at size 800 gives
    // 0x200000320. Going through uint32 keeps a sign from spreading into the other half.
    const uint64 key = (uint64(uint32(face)) << 32) | uint32(size);
    if (auto found = metrics.find(key); found != metrics.end())
        return &found->second;
    LineMetrics line;
    if (SelectSize(face, size)) {
        const FT_Size_Metrics& size_metrics = faces[face]->size->metrics;
        // Hinted metrics are whole pixels already; rounding outwards keeps every row inside.
        line.ascent = int32((size_metrics.ascender + 63) >> 6);
        // FreeType's descender is negative below the baseline, so it is negated first: -200 gives
        // 263 >> 6 = 4 pixels.
        line.descent = int32((-size_metrics.descender + 63) >> 6);
        line.height = WholePixels(size_metrics.height);
    }
    // A size that could not be set is stored as zeros. Elements of an unordered_map do not move
    // when it grows, so the pointer stays valid after later insertions.
    return &metrics.emplace(key, line).first->second;
}

// The caller must have selected the size on this face already, since the glyph is loaded at
// whatever size is current.
bool FontEngine::Render(int32 face, uint32 index, Glyph* glyph) {
    FT_Face ft_face = faces[face].get();
    if (FT_Error error = FT_Load_Glyph(ft_face, index, FT_LOAD_DEFAULT); error != 0) {
        ReportFreeType("loading glyph " + std::to_string(index), error);
        return false;
    }
    FT_GlyphSlot slot = ft_face->glyph;
    if (FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); error != 0) {
        ReportFreeType("rendering glyph " + std::to_string(index), error);
        return false;
    }
    // The slot belongs to the face and the next load overwrites it, so the pixels are copied into
    // the glyph's own coverage, one byte per pixel with no padding between rows.
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph->advance = WholePixels(slot->advance.x);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = int32(bitmap.width);
    glyph->height = int32(bitmap.rows);
    glyph->coverage.assign(size_t(glyph->width) * size_t(glyph->height), 0);

    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    if (!gray && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        // Colour bitmaps carry no coverage; the glyph keeps its advance and draws nothing.
        glyph->width = 0;
        glyph->height = 0;
        glyph->coverage.clear();
        return true;
    }
    // Coverage is scaled to 0…255. With 17 grey levels the maximum is 16, so a value of 8 becomes
    // 8 * 255 / 16 = 127; with 256 levels nothing changes. A count of 1 or less falls back to 255,
    // which avoids dividing by zero.
    const int32 max_gray = gray && bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int32 row = 0; row < glyph->height; row++) {
        // A negative pitch means the rows are stored bottom row first. With 10 rows and a pitch of
        // -16, row 0 is read at offset 9 * 16 = 144.
        const uint8* source = bitmap.pitch >= 0 ? bitmap.buffer + size_t(row) * size_t(bitmap.pitch)
                                                : bitmap.buffer + size_t(glyph->height - 1 - row) *
                                                                      size_t(-bitmap.pitch);
        uint8* target = glyph->coverage.data() + size_t(row) * size_t(glyph->width);
        for (int32 column = 0; column < glyph->width; column++) {
            // Monochrome bitmaps pack eight pixels into a byte, the leftmost in the highest bit:
            // column 10 is byte 1 with the mask 0x80 >> 2 = 0x20.
            if (gray)
                target[column] = uint8(source[column] * 255 / max_gray);
            else
                target[column] = (source[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
        }
    }
    Trim(glyph);
    return true;
}

const Glyph* FontEngine::GlyphFor(int32 face, int32 size, uint32 index) {
    const GlyphCache::Key key{face, size, index};
    if (const Glyph* glyph = glyphs.Find(key))
        return glyph;
    Glyph glyph;
    // A glyph that fails to render is kept empty, so that it is not tried again on every call.
    if (SelectSize(face, size) && !Render(face, index, &glyph))
        glyph = Glyph();
    return glyphs.Insert(key, std::move(glyph));
}

template <typename Visit>
int32 FontEngine::ForEachGlyph(int32 face, int32 size, const char* text, int32 length,
                               Visit&& visit) {
    FT_Face ft_face = faces[face].get();
    // A negative length is raised to 0 first, as it would turn into a huge size_t. The text ends
    // at the length or at a null byte, whichever comes first.
    const char* end = text + strnlen(text, size_t(std::max<int32>(length, 0)));
    int32 pen = 0;
    while (text < end) {
        // Characters the face lacks map to glyph 0, its .notdef box.
        const uint32 index = FT_Get_Char_Index(ft_face, NextCharacter(text, end));
        const Glyph* glyph = GlyphFor(face, size, index);
        // The visitor gets the pen position before this glyph's advance is added. Advances of 7, 3
        // and 8 give positions 0, 7 and 10 and a result of 18.
        visit(glyph, pen);
        pen += glyph->advance;
    }
    return pen;
}

FontEngine::LineMetrics FontEngine::Metrics(const char* family, const char* style, float size) {
    try {
        std::lock_guard lock(mutex);
        const int32 face = FaceFor(FontText(family), FontText(style));
        const int32 size_key = SizeKey(size);
        if (face == kNoFace || size_key == 0)
            return LineMetrics();
        return *MetricsFor(face, size_key);
    } catch (const std::exception& exception) {
        Report(std::string("measuring a font: ") + exception.what());
        return LineMetrics();
    }
}

int32 FontEngine::Measure(const char* family, const char* style, float size, const char* text,
                          int32 length) {
    if (text == nullptr || length <= 0)
        return 0;
    try {
        std::lock_guard lock(mutex);
        const int32 face = FaceFor(FontText(family), FontText(style));
        const int32 size_key = SizeKey(size);
        if (face == kNoFace || size_key == 0)
            return 0;
        // The visitor does nothing because the returned pen position is the width. Layout runs the
        // same loop, so both agree on it, and glyphs rendered here are already cached when the
        // text is drawn.
        return ForEachGlyph(face, size_key, text, length, [](const Glyph*, int32) {});
    } catch (const std::exception& exception) {
        Report(std::string("measuring text: ") + exception.what());
        return 0;
    }
}

void FontEngine::Layout(const char* family, const char* style, float size, const char* text,
                        int32 length, GlyphRun* run) {
    *run = GlyphRun();
    try {
        std::lock_guard lock(mutex);
        const int32 face = FaceFor(FontText(family), FontText(style));
        const int32 size_key = SizeKey(size);
        if (face == kNoFace || size_key == 0)
            return;
        const LineMetrics* line = MetricsFor(face, size_key);
        // Ascent and descent are filled in before the text is checked, so null or empty text still
        // gives a line its height.
        run->ascent = line->ascent;
        run->descent = line->descent;
        if (text == nullptr || length <= 0)
            return;
        run->advance =
            ForEachGlyph(face, size_key, text, length, [run](const Glyph* glyph, int32 pen_x) {
                run->glyphs.push_back(PlacedGlyph{glyph, pen_x});
            });
    } catch (const std::exception& exception) {
        // The glyphs gathered so far are dropped, so the caller gets an empty run and not half a
        // text.
        Report(std::string("laying out text: ") + exception.what());
        *run = GlyphRun();
    }
}
