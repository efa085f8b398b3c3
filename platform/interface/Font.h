#pragma once

#include <SupportDefs.h>

inline constexpr int32 B_FONT_FAMILY_LENGTH = 63;
inline constexpr int32 B_FONT_STYLE_LENGTH = 63;
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];
static_assert(B_FONT_FAMILY_LENGTH == B_FONT_STYLE_LENGTH, "one copy routine serves both names");

// The faces a font can be asked for. Only these three choose a style of the family; the
// platform's underscored, outlined and struck-out faces are not offered because nothing draws them.
enum {
    B_ITALIC_FACE = 0x0001,
    B_BOLD_FACE = 0x0020,
    B_REGULAR_FACE = 0x0040,
};

// Which parts of a font SetFont takes; the other parts of the platform's mask (shear, rotation,
// spacing, encoding, flags) have nothing to change here.
enum : uint32 {
    B_FONT_FAMILY_AND_STYLE = 0x00000001,
    B_FONT_SIZE = 0x00000002,
    B_FONT_SHEAR = 0x00000004,
    B_FONT_ROTATION = 0x00000008,
    B_FONT_SPACING = 0x00000010,
    B_FONT_ENCODING = 0x00000020,
    B_FONT_FACE = 0x00000040,
    B_FONT_FLAGS = 0x00000080,
    B_FONT_FALSE_BOLD_WIDTH = 0x00000100,
    B_FONT_ALL = 0x000001FF,
};

// Whole pixels, all positive: the ascent rows end on the baseline row, the descent rows lie
// below it, and the leading is the extra space the font asks for between lines.
struct font_height {
    float ascent = 0;
    float descent = 0;
    float leading = 0;
};

// A font as a value: a family, a style of that family and a size in pixels (the platform's points
// at its 72 dpi). The face behind it is found through fontconfig and opened by FreeType the first
// time it is measured or drawn. Every method may be called from any thread.
class BFont {
public:
    // The plain system font.
    constexpr BFont() = default;
    // A copy of the font, or the plain system font for a null pointer.
    BFont(const BFont* font);

    // Fails with B_NAME_NOT_FOUND, leaving the font as it was, when this machine has no such
    // family or no such style in it. A null family keeps the current one; a null style picks
    // the family's regular style. Names compare without regard to case.
    status_t SetFamilyAndStyle(const font_family family, const font_style style);
    // The style of the family closest to the face's bold and italic bits.
    status_t SetFamilyAndFace(const font_family family, uint16 face);
    void GetFamilyAndStyle(font_family* family, font_style* style) const;

    // Sizes are clamped to 0 … kMaxSize; a font of size 0 measures and draws nothing.
    void SetSize(float size);
    float Size() const { return size; }

    // Picks the style of the current family for the face, as SetFamilyAndFace does.
    void SetFace(uint16 face);
    // B_REGULAR_FACE, or the bold and italic bits of the current style.
    uint16 Face() const { return face; }

    // The sum of the glyphs' advances in whole pixels, with no kerning: exactly how far drawing
    // the text moves the pen. The text is UTF-8 and ends at its first null byte or after length
    // bytes; bytes that are not UTF-8 count as U+FFFD.
    float StringWidth(const char* string) const;
    float StringWidth(const char* string, int32 length) const;
    void GetStringWidths(const char* strings[], const int32 lengths[], int32 count,
                         float widths[]) const;

    void GetHeight(font_height* height) const;

    bool operator==(const BFont& other) const;
    bool operator!=(const BFont& other) const { return !(*this == other); }

    // The glyph cache keeps every glyph it renders, so sizes stop where one glyph would take
    // megabytes.
    static constexpr float kMaxSize = 1000;

private:
    friend struct SystemFonts;

    status_t TakeStyle(const char* found_family, const char* found_style, uint16 found_face);

    // The system fonts are built at compile time, so that they are ready before any static
    // object of another file is constructed.
    constexpr BFont(const char* family_name, const char* style_name, uint16 face, float size)
        : size(size), face(face) {
        CopyName(family, family_name);
        CopyName(style, style_name);
    }

    static constexpr void CopyName(char (&target)[B_FONT_FAMILY_LENGTH + 1], const char* source) {
        int32 index = 0;
        for (; index < B_FONT_FAMILY_LENGTH && source[index] != '\0'; index++)
            target[index] = source[index];
        for (; index <= B_FONT_FAMILY_LENGTH; index++)
            target[index] = '\0';
    }

    font_family family = "DejaVu Sans";
    font_style style = "Book";
    float size = 12;
    uint16 face = B_REGULAR_FACE;
};

// The plain, bold and fixed system fonts: DejaVu Sans, DejaVu Sans Bold and DejaVu Sans Mono at
// 12 pixels. They are constant-initialised, so they may be used at any time, even while the
// static objects of other files are being constructed.
extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;
