#pragma once

#include <Glyph.h>
#include <GlyphCache.h>

#include <SupportDefs.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct _FcConfig;
struct _FcPattern;

// Text on fontconfig and FreeType: finds a family and style's font file, opens each face once,
// and keeps every glyph it renders. One mutex guards all of it, because FreeType faces must not
// be used by two threads at once; the glyphs it hands out never change or move, so they are read
// without the lock. Library errors become status codes or one message on standard error here,
// and no exception leaves a public method.
class FontEngine {
public:
    // The engine of the process, made on first use and never destroyed, so that threads may
    // still measure and draw while static objects are destroyed at exit. Only fontconfig is
    // released then: fonts first asked for after exit has begun draw nothing.
    static FontEngine& Default();

    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The names and face bits of a style this machine has, as the font file spells them.
    struct StyleMatch {
        std::string family;
        std::string style;
        uint16 face = 0;
    };

    // B_NAME_NOT_FOUND unless fontconfig's match belongs to the family (and has the style, when
    // one is given; a null style asks for the regular one); the face must also open.
    status_t FindStyle(const char* family, const char* style, StyleMatch* match);
    // The style of the family closest to the bold and italic bits of the face.
    status_t FindFace(const char* family, uint16 face, StyleMatch* match);

    struct LineMetrics {
        int32 ascent = 0;
        int32 descent = 0;
        // The distance from one baseline to the next that the font asks for.
        int32 height = 0;
    };

    // All zero when the font has no usable face or its size is below 1/64 pixel.
    LineMetrics Metrics(const char* family, const char* style, float size);
    // The sum of the advances of the first length bytes of the UTF-8 text (fewer when a null
    // byte comes first).
    int32 Measure(const char* family, const char* style, float size, const char* text,
                  int32 length);
    // The same text as glyphs at their pen positions, with the font's ascent and descent.
    void Layout(const char* family, const char* style, float size, const char* text, int32 length,
                GlyphRun* run);

    // Writes the message to standard error, once per process however often it is reported.
    void Report(const std::string& message);

    static constexpr uint32 kReplacementCharacter = 0xFFFD;
    // Decodes the UTF-8 character at text and moves text past it. A malformed sequence gives
    // U+FFFD and moves past its longest valid beginning (at least one byte), as Unicode
    // recommends, so that a stray byte never swallows the characters after it.
    static uint32 NextCharacter(const char*& text, const char* end);

private:
    FontEngine();
    ~FontEngine();

    struct ConfigCloser {
        void operator()(_FcConfig* config) const;
    };
    struct PatternCloser {
        void operator()(_FcPattern* pattern) const;
    };
    struct LibraryCloser {
        void operator()(FT_LibraryRec_* library) const;
    };
    struct FaceCloser {
        void operator()(FT_FaceRec_* face) const;
    };
    using Pattern = std::unique_ptr<_FcPattern, PatternCloser>;

    static constexpr int32 kNoFace = -1;

    // Everything below runs with the mutex held.
    Pattern Match(const char* family, const char* style, uint16 face);
    status_t Accept(const Pattern& pattern, const char* family, const char* style,
                    StyleMatch* match);
    status_t OpenFace(const Pattern& pattern, int32* face);
    int32 FaceFor(const char* family, const char* style);
    bool SelectSize(int32 face, int32 size);
    const LineMetrics* MetricsFor(int32 face, int32 size);
    const Glyph* GlyphFor(int32 face, int32 size, uint32 index);
    bool Render(int32 face, uint32 index, Glyph* glyph);
    template <typename Visit>
    int32 ForEachGlyph(int32 face, int32 size, const char* text, int32 length, Visit&& visit);
    status_t ReportFreeType(const std::string& what, int error);
    // Silent once the configuration is released at exit: that is no fault of the machine.
    void ReportNoFont();

    std::mutex mutex;
    std::unique_ptr<_FcConfig, ConfigCloser> config;
    bool config_released = false;
    std::unique_ptr<FT_LibraryRec_, LibraryCloser> library;
    std::vector<std::unique_ptr<FT_FaceRec_, FaceCloser>> faces;
    // The size in 1/64 pixels each face is set to, so that it is only changed when needed.
    std::vector<int32> face_sizes;
    // "family\nstyle" to a face (or kNoFace); name_key is reused to build the key without
    // allocating on every call.
    std::unordered_map<std::string, int32> faces_by_name;
    std::string name_key;
    std::map<std::pair<std::string, int32>, int32> faces_by_file;
    std::unordered_map<uint64, LineMetrics> metrics;
    GlyphCache glyphs;

    std::mutex report_mutex;
    std::set<std::string> reported;
};
