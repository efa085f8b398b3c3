/*
 * Keeps a font as a plain value and leaves finding, opening and measuring to the one FontEngine.
 * The setters let the engine fill a local match first and copy its names into the font only on
 * success. The measuring calls pass the stored names and size to the engine again on each call, so
 * a font holds no handle that could go stale when it is copied.
 */
#include <Font.h>

#include <FontEngine.h>

#include <algorithm>
#include <cstring>

// A friend of BFont, so that the system fonts can use its compile-time constructor.
struct SystemFonts {
    // These names never pass through FindStyle, so a machine without the family is only noticed at
    // the first measuring or drawing, where FaceFor picks a substitute.
    static constexpr BFont kPlain{"DejaVu Sans", "Book", B_REGULAR_FACE, 12};
    static constexpr BFont kBold{"DejaVu Sans", "Bold", B_BOLD_FACE, 12};
    static constexpr BFont kFixed{"DejaVu Sans Mono", "Book", B_REGULAR_FACE, 12};
};

// With constinit the build fails if the pointer would need code to run at start-up.
constinit const BFont* be_plain_font = &SystemFonts::kPlain;
constinit const BFont* be_bold_font = &SystemFonts::kBold;
constinit const BFont* be_fixed_font = &SystemFonts::kFixed;

BFont::BFont(const BFont* font) {
    if (font != nullptr)
        *this = *font;
}

status_t BFont::SetFamilyAndStyle(const font_family new_family, const font_style new_style) {
    FontEngine::StyleMatch match;
    const status_t status = FontEngine::Default().FindStyle(
        new_family != nullptr ? new_family : family, new_style, &match);
    return status == B_OK ? TakeStyle(match.family.c_str(), match.style.c_str(), match.face)
                          : status;
}

status_t BFont::SetFamilyAndFace(const font_family new_family, uint16 new_face) {
    FontEngine::StyleMatch match;
    const status_t status = FontEngine::Default().FindFace(
        new_family != nullptr ? new_family : family, new_face, &match);
    return status == B_OK ? TakeStyle(match.family.c_str(), match.style.c_str(), match.face)
                          : status;
}

// Stores the engine's spelling rather than the caller's. Accept has already refused names longer
// than 63 bytes, so CopyName does not cut one here.
status_t BFont::TakeStyle(const char* found_family, const char* found_style, uint16 found_face) {
    CopyName(family, found_family);
    CopyName(style, found_style);
    face = found_face;
    return B_OK;
}

void BFont::GetFamilyAndStyle(font_family* family_name, font_style* style_name) const {
    // The whole array can be copied because CopyName fills the rest of it with zeros.
    if (family_name != nullptr)
        std::memcpy(*family_name, family, sizeof(family));
    if (style_name != nullptr)
        std::memcpy(*style_name, style, sizeof(style));
}

// For example, 1500 becomes 1000 and -3 becomes 0.
void BFont::SetSize(float new_size) {
    // Written so that NaN becomes 0 too.
    size = new_size > 0 ? std::min(new_size, kMaxSize) : 0;
}

// The status is dropped: when no style is found the font keeps its old one, and Face() still
// returns the old bits.
void BFont::SetFace(uint16 new_face) {
    SetFamilyAndFace(family, new_face);
}

float BFont::StringWidth(const char* string) const {
    if (string == nullptr)
        return 0;
    // The cap keeps a huge length from turning negative in the conversion to int32.
    return StringWidth(string, int32(std::min<size_t>(std::strlen(string), INT32_MAX)));
}

float BFont::StringWidth(const char* string, int32 length) const {
    return float(FontEngine::Default().Measure(family, style, size, string, length));
}

void BFont::GetStringWidths(const char* strings[], const int32 lengths[], int32 count,
                            float widths[]) const {
    if (strings == nullptr || lengths == nullptr || widths == nullptr)
        return;
    // A count of zero or less leaves widths untouched.
    for (int32 index = 0; index < count; index++)
        widths[index] = StringWidth(strings[index], lengths[index]);
}

void BFont::GetHeight(font_height* height) const {
    if (height == nullptr)
        return;
    const FontEngine::LineMetrics metrics = FontEngine::Default().Metrics(family, style, size);
    height->ascent = float(metrics.ascent);
    height->descent = float(metrics.descent);
    // Fonts whose line height is less than ascent and descent together (DejaVu Sans: 14 against
    // 12 + 3) get no leading rather than a negative one, so lines never overlap.
    height->leading = float(std::max(0, metrics.height - metrics.ascent - metrics.descent));
}

bool BFont::operator==(const BFont& other) const {
    // An exact comparison is enough for names set through the engine, since they carry the font
    // file's spelling.
    return std::strcmp(family, other.family) == 0 && std::strcmp(style, other.style) == 0 &&
           size == other.size && face == other.face;
}
