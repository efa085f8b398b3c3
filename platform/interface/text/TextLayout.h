#pragma once

#include <Font.h>
#include <InterfaceDefs.h>
#include <Rect.h>

#include <vector>

class TextBuffer;

// Where a text's lines break and where each character lies, for one font, text rectangle,
// wrapping and alignment. Lines break at newlines and, when wrapping, after the last space
// that fits the rectangle's width (inside a word when no space does); spaces at a break hang
// past the edge. Tabs advance to the next multiple of kTabWidth from the line's start.
//
// The layout refers to the buffer it was built from, which must not change until the layout is
// built again. Coordinates are those of the text view.
class TextLayout {
public:
    static constexpr float kTabWidth = 28;

    struct Line {
        int32 start = 0;
        int32 end = 0;  // after the last character shown: before a newline or at a break
        int32 next = 0; // where the line after it starts
        float left = 0; // where its first character is drawn, after alignment
        float width = 0;
    };

    void Build(const TextBuffer* buffer, const BFont& font, BRect text_rect, bool wrap,
               alignment align);

    const BFont& Font() const { return font; }
    int32 CountLines() const { return int32(lines.size()); }
    const Line& LineAt(int32 index) const { return lines[size_t(index)]; }
    // The line that holds the character at offset; an offset where a line breaks belongs to
    // the line it starts.
    int32 LineOf(int32 offset) const;
    // The line at a height, clamped to the first and last.
    int32 LineAtY(float y) const;
    float LineHeight() const { return line_height; }
    float LineTop(int32 line) const { return text_rect.top + float(line) * line_height; }
    float Baseline(int32 line) const { return LineTop(line) + ascent - 1; }
    // The right edge of the line that reaches furthest right.
    float Right() const;

    // The left edge of the character at offset (or the end of its line).
    float XOf(int32 offset) const;
    int32 OffsetAt(BPoint point) const;
    // The last place for the caret on a line: its end, or before its last character when the
    // line breaks without a newline, since the break itself belongs to the next line.
    int32 CaretEnd(int32 line) const;

    // Calls draw(from, to, x) for each run of the line between tabs, with the run's left edge.
    template <typename Draw> void ForEachRun(int32 line, Draw&& draw) const {
        const Line& shown = lines[size_t(line)];
        float x = 0;
        int32 run = shown.start;
        for (int32 offset = shown.start; offset <= shown.end; offset++) {
            if (offset < shown.end && !IsTab(offset))
                continue;
            if (offset > run)
                draw(run, offset, shown.left + x);
            if (offset < shown.end)
                x = NextTabStop(x + RunWidth(run, offset));
            run = offset + 1;
        }
    }

private:
    bool IsTab(int32 offset) const;
    float RunWidth(int32 from, int32 to) const;
    static float NextTabStop(float x);
    // The width from the start of a line to an offset in it.
    float Advance(int32 line_start, int32 offset) const;
    void BreakParagraph(int32 start, int32 end, bool wrap);
    void AddLine(int32 start, int32 end, int32 next);
    void Align(alignment align);

    const TextBuffer* buffer = nullptr;
    BFont font;
    BRect text_rect;
    float line_height = 0;
    float ascent = 0;
    std::vector<Line> lines;
};
