/*
 * Breaks a buffer's text into lines and converts between text offsets and view coordinates. Build
 * cuts the text into paragraphs at newlines, BreakParagraph wraps each and appends its lines
 * through AddLine, and Align then shifts them sideways. The position queries read those lines, so
 * Build has to run before them. Horizontal positions are not stored per character but measured
 * again from the font on each query.
 */
#include <TextLayout.h>

#include <TextBuffer.h>

#include <algorithm>
#include <cmath>

void TextLayout::Build(const TextBuffer* new_buffer, const BFont& new_font, BRect new_rect,
                       bool wrap, alignment align) {
    buffer = new_buffer;
    font = new_font;
    text_rect = new_rect;
    font_height height;
    font.GetHeight(&height);
    ascent = height.ascent;
    // Rounding up keeps the lines a whole number of pixels apart.
    line_height = std::ceil(height.ascent + height.descent + height.leading);
    lines.clear();
    int32 start = 0;
    for (;;) {
        int32 end = start;
        while (end < buffer->Length() && buffer->ByteAt(end) != '\n')
            end++;
        BreakParagraph(start, end, wrap);
        // The check follows BreakParagraph so that empty text still gets one line, and "a\n" gets
        // a second, empty line from 2 to 2 where the caret can stand.
        if (end == buffer->Length())
            break;
        start = end + 1;
    }
    Align(align);
}

void TextLayout::BreakParagraph(int32 start, int32 end, bool wrap) {
    float limit = text_rect.Width();
    int32 line_start = start;
    int32 offset = start;
    float x = 0;
    int32 after_space = -1;
    while (offset < end) {
        int32 next = buffer->Next(offset);
        bool space = buffer->ByteAt(offset) == ' ';
        // A tab's width depends on where it starts, so it is taken from x rather than from the
        // font.
        float advance = IsTab(offset) ? NextTabStop(x) - x : RunWidth(offset, next);
        // Spaces never cause a break, and the test on line_start gives each line at least one
        // character, so the loop moves on even when the rectangle is narrower than a character.
        if (wrap && !space && offset > line_start && x + advance > limit) {
            // With characters 10 wide and a limit of 50, "aaa bbb" overflows at the second b (60),
            // so the line ends at 4, after the space. Going back to 4 measures the word again from
            // the new line's start.
            int32 at = after_space > line_start ? after_space : offset;
            AddLine(line_start, at, at);
            line_start = offset = at;
            x = 0;
            after_space = -1;
            continue;
        }
        x += advance;
        if (space)
            after_space = next;
        offset = next;
    }
    // The newline belongs to neither line: end stops before it and next skips it.
    AddLine(line_start, end, end < buffer->Length() ? end + 1 : end);
}

void TextLayout::AddLine(int32 start, int32 end, int32 next) {
    Line line;
    line.start = start;
    line.end = end;
    line.next = next;
    line.width = Advance(start, end);
    lines.push_back(line);
}

// A line wider than the rectangle starts at its left edge whatever the alignment, so that its
// beginning stays in view.
void TextLayout::Align(alignment align) {
    for (Line& line : lines) {
        // The caret after the last character stays inside the rectangle.
        float room = std::max(0.0f, text_rect.Width() - line.width);
        float shift = align == B_ALIGN_RIGHT    ? room
                      : align == B_ALIGN_CENTER ? std::floor(room / 2)
                                                : 0;
        line.left = text_rect.left + shift;
    }
}

bool TextLayout::IsTab(int32 offset) const {
    return buffer->ByteAt(offset) == '\t';
}

float TextLayout::RunWidth(int32 from, int32 to) const {
    return font.StringWidth(buffer->Text() + from, to - from);
}

float TextLayout::NextTabStop(float x) {
    // A position already on a stop moves to the next one, so a tab always has width: 28 gives 56,
    // and so does 30.
    return (std::floor(x / kTabWidth) + 1) * kTabWidth;
}

float TextLayout::Advance(int32 line_start, int32 offset) const {
    float x = 0;
    int32 run = line_start;
    for (int32 position = line_start; position < offset; position++) {
        if (IsTab(position)) {
            // The text between tabs is measured as one run, and its end is then moved to the next
            // stop.
            x = NextTabStop(x + RunWidth(run, position));
            run = position + 1;
        }
    }
    return x + RunWidth(run, offset);
}

int32 TextLayout::LineOf(int32 offset) const {
    // The first line is left out of the search because it is the answer when no later line fits;
    // this needs at least one line. With lines starting at 0, 4 and 9, offset 4 finds the line at
    // 9 and steps back to the one at 4.
    auto after = std::upper_bound(lines.begin() + 1, lines.end(), offset,
                                  [](int32 value, const Line& line) { return value < line.start; });
    return int32(after - lines.begin()) - 1;
}

int32 TextLayout::LineAtY(float y) const {
    // Before the first Build the height is 0, and dividing by it would give no usable line.
    if (line_height <= 0)
        return 0;
    int32 line = int32(std::floor((y - text_rect.top) / line_height));
    return std::clamp(line, int32(0), CountLines() - 1);
}

float TextLayout::Right() const {
    float right = text_rect.left;
    for (const Line& line : lines)
        right = std::max(right, line.left + line.width);
    return right;
}

float TextLayout::XOf(int32 offset) const {
    const Line& line = lines[size_t(LineOf(offset))];
    // An offset on the line's newline is measured as the line's end.
    return line.left + Advance(line.start, std::min(offset, line.end));
}

// The offset whose left edge is nearest: a point over a character's right half lies after it.
int32 TextLayout::OffsetAt(BPoint point) const {
    const Line& line = lines[size_t(LineAtY(point.y))];
    float x = point.x - line.left;
    float left = 0;
    for (int32 offset = line.start; offset < line.end;) {
        int32 next = buffer->Next(offset);
        float right = IsTab(offset) ? NextTabStop(left) : left + RunWidth(offset, next);
        if (x < (left + right) / 2)
            return offset;
        left = right;
        offset = next;
    }
    return CaretEnd(LineAtY(point.y));
}

int32 TextLayout::CaretEnd(int32 index) const {
    const Line& line = lines[size_t(index)];
    // Equal next and end mean that no newline was skipped, so the line was broken by wrapping or
    // is the last; the length test excludes the last.
    if (line.next == line.end && line.end > line.start && line.end < buffer->Length())
        return buffer->Previous(line.end);
    return line.end;
}
