/*
 * Does set arithmetic on pixel regions held as sorted bands of rectangles. Union, difference and
 * intersection all go through CombineRegions, which cuts the plane into strips at the rows where
 * either operand changes, merges the columns of both operands in each strip and appends the
 * outcome as a band. ReplaceRects then installs the new list and UpdateFrame recomputes the
 * bounds. Operands must already be in band order, because the cursors only move down; results come
 * out in that order and can be operands again.
 */
#include <Region.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

using Rects = std::vector<clipping_rect>;

enum class Operation { kUnion, kDifference, kIntersection };

bool Keeps(Operation operation, bool in_first, bool in_second) {
    switch (operation) {
    case Operation::kUnion:
        return in_first || in_second;
    case Operation::kDifference:
        return in_first && !in_second;
    case Operation::kIntersection:
        return in_first && in_second;
    }
    return false;
}

// Columns [left, end), in 64 bits so that the column after an edge at INT32_MAX still exists.
struct Span {
    int64 left;
    int64 end;
};

// The rectangles of one band, all sharing a top and a bottom.
struct Band {
    const clipping_rect* first = nullptr;
    const clipping_rect* last = nullptr;

    // A default band has two null pointers and so no boundaries, which makes it stand for a row
    // without pixels.
    size_t CountBoundaries() const { return 2 * size_t(last - first); }
    // Each rectangle opens a run of columns at its left and closes it after its right.
    int64 Boundary(size_t index) const {
        // Even indexes give lefts and odd ones the column after a right: columns 2 to 4 and 7 to 9
        // give 2, 5, 7, 10.
        const clipping_rect& rect = first[index / 2];
        return index % 2 == 0 ? rect.left : int64(rect.right) + 1;
    }
};

// Finds the band that covers a row; rows are asked for from top to bottom, so it only moves on.
class BandCursor {
public:
    explicit BandCursor(const Rects& rects) : rects(rects) {}

    Band BandAt(int64 row) {
        // Bottoms never decrease down the list, so rectangles that end above this row are not
        // needed for later rows either.
        while (index < rects.size() && rects[index].bottom < row)
            index++;
        // The row is below the last band or in a gap between two.
        if (index == rects.size() || rects[index].top > row)
            return {};
        size_t end = index;
        while (end < rects.size() && rects[end].top == rects[index].top)
            end++;
        return {rects.data() + index, rects.data() + end};
    }

private:
    // Borrowed: the list must outlive the cursor and stay unchanged, since the returned bands
    // point into it.
    const Rects& rects;
    size_t index = 0;
};

// Sweeps the column boundaries of both bands and keeps the runs where the operation holds.
void CombineBands(Band first, Band second, Operation operation, std::vector<Span>& spans) {
    // Stands for a used-up band. Real boundaries are at most INT32_MAX + 1, so it cannot be
    // mistaken for one.
    constexpr int64 kNoBoundary = std::numeric_limits<int64>::max();
    spans.clear();
    size_t next_first = 0;
    size_t next_second = 0;
    bool in_first = false;
    bool in_second = false;
    bool inside = false;
    int64 start = 0;
    while (next_first < first.CountBoundaries() || next_second < second.CountBoundaries()) {
        int64 position = std::min(
            next_first < first.CountBoundaries() ? first.Boundary(next_first) : kNoBoundary,
            next_second < second.CountBoundaries() ? second.Boundary(next_second) : kNoBoundary);
        // Boundaries at one column are all consumed before the test, so touching runs join: in a
        // union of columns 0 to 4 and 5 to 9, column 5 closes one and opens the other, leaving a
        // single span from 0 to 10.
        for (; next_first < first.CountBoundaries() && first.Boundary(next_first) == position;
             next_first++)
            in_first = !in_first;
        for (; next_second < second.CountBoundaries() && second.Boundary(next_second) == position;
             next_second++)
            in_second = !in_second;
        // After the last boundary both flags are false and no operation keeps that, so an open
        // span is closed before the loop ends.
        bool keep = Keeps(operation, in_first, in_second);
        if (keep && !inside)
            start = position;
        else if (!keep && inside)
            spans.push_back({start, position});
        inside = keep;
    }
}

// Compares the last band, which runs from band_start to the end of the list, with the spans,
// turning each inclusive right into an exclusive end.
bool SameColumns(const Rects& rects, size_t band_start, const std::vector<Span>& spans) {
    if (rects.size() - band_start != spans.size())
        return false;
    for (size_t index = 0; index < spans.size(); index++) {
        const clipping_rect& rect = rects[band_start + index];
        if (rect.left != spans[index].left || int64(rect.right) + 1 != spans[index].end)
            return false;
    }
    return true;
}

// Adds the rows top…bottom with the given columns, growing the last band instead when it ends
// just above and has the same columns: that keeps the list canonical and short.
void AppendBand(Rects& rects, size_t& band_start, int64 top, int64 bottom,
                const std::vector<Span>& spans) {
    // Rows without pixels leave a gap, so the next band starts too low to be merged with the one
    // before it.
    if (spans.empty())
        return;
    // The size check fails while the list is still empty, before any band exists to grow.
    if (band_start < rects.size() && int64(rects[band_start].bottom) + 1 == top &&
        SameColumns(rects, band_start, spans)) {
        for (size_t index = band_start; index < rects.size(); index++)
            rects[index].bottom = int32(bottom);
        return;
    }
    band_start = rects.size();
    for (const Span& span : spans)
        rects.push_back({int32(span.left), int32(top), int32(span.end - 1), int32(bottom)});
}

// Rows where either region starts or stops, so that between two of them neither changes.
std::vector<int64> RowBoundaries(const Rects& first, const Rects& second) {
    std::vector<int64> rows;
    rows.reserve(2 * (first.size() + second.size()));
    for (const Rects* list : {&first, &second}) {
        for (const clipping_rect& rect : *list) {
            rows.push_back(rect.top);
            // Widened before adding, so that a bottom at INT32_MAX does not overflow.
            rows.push_back(int64(rect.bottom) + 1);
        }
    }
    std::sort(rows.begin(), rows.end());
    // Without duplicates each strip between neighbouring rows has at least one row.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Taking (3, 3, 5, 5) out of (0, 0, 9, 9) gives the rows 0, 3, 6 and 10. Strips 0 to 2 and 6 to 9
// keep columns 0 to 9, strip 3 to 5 keeps 0 to 2 and 6 to 9, so four rectangles result.
Rects CombineRegions(const Rects& first, const Rects& second, Operation operation) {
    std::vector<int64> rows = RowBoundaries(first, second);
    Rects result;
    size_t band_start = 0;
    BandCursor first_cursor(first);
    BandCursor second_cursor(second);
    std::vector<Span> spans;
    // Written as index + 1 because rows is empty when both operands are, and size() - 1 would wrap
    // around.
    for (size_t index = 0; index + 1 < rows.size(); index++) {
        CombineBands(first_cursor.BandAt(rows[index]), second_cursor.BandAt(rows[index]), operation,
                     spans);
        AppendBand(result, band_start, rows[index], rows[index + 1] - 1, spans);
    }
    return result;
}

} // namespace

BRegion::BRegion(BRect rect) {
    Set(rect);
}

void BRegion::Set(BRect rect) {
    Set(ToClippingRect(rect));
}

void BRegion::Set(clipping_rect rect) {
    rects.clear();
    if (rect.IsValid())
        rects.push_back(rect);
    UpdateFrame();
}

void BRegion::MakeEmpty() {
    rects.clear();
    UpdateFrame();
}

void BRegion::Include(BRect rect) {
    Include(ToClippingRect(rect));
}

void BRegion::Include(clipping_rect rect) {
    if (rect.IsValid())
        ReplaceRects(CombineRegions(rects, {rect}, Operation::kUnion));
}

void BRegion::Include(const BRegion* region) {
    // Passing the region itself works, as the result is built in a list of its own before it
    // replaces rects.
    if (region != nullptr && !region->rects.empty())
        ReplaceRects(CombineRegions(rects, region->rects, Operation::kUnion));
}

void BRegion::Exclude(BRect rect) {
    Exclude(ToClippingRect(rect));
}

void BRegion::Exclude(clipping_rect rect) {
    if (rect.IsValid() && !rects.empty())
        ReplaceRects(CombineRegions(rects, {rect}, Operation::kDifference));
}

void BRegion::Exclude(const BRegion* region) {
    if (region != nullptr && !region->rects.empty() && !rects.empty())
        ReplaceRects(CombineRegions(rects, region->rects, Operation::kDifference));
}

void BRegion::IntersectWith(const BRegion* region) {
    // Null leaves the region as it was, while an empty region empties it.
    if (region == nullptr)
        return;
    ReplaceRects(CombineRegions(rects, region->rects, Operation::kIntersection));
}

// Moving every rectangle alike keeps the band order, so no rebuild is needed. The sums are not
// checked: the caller must keep them within int32.
void BRegion::OffsetBy(int32 dx, int32 dy) {
    for (clipping_rect& rect : rects) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    }
    UpdateFrame();
}

bool BRegion::Contains(BPoint point) const {
    return Contains(RoundToPixel(point.x), RoundToPixel(point.y));
}

bool BRegion::Contains(int32 x, int32 y) const {
    return Intersects(clipping_rect{x, y, x, y});
}

bool BRegion::Intersects(BRect rect) const {
    return Intersects(ToClippingRect(rect));
}

bool BRegion::Intersects(clipping_rect rect) const {
    bool found = false;
    ForEachIntersection(rect, [&](clipping_rect) { found = true; });
    return found;
}

void BRegion::PrintToStream() const {
    printf("BRegion(frame l:%d, t:%d, r:%d, b:%d; %d rects)\n", int(frame.left), int(frame.top),
           int(frame.right), int(frame.bottom), int(CountRects()));
    for (const clipping_rect& rect : rects)
        printf("  (l:%d, t:%d, r:%d, b:%d)\n", int(rect.left), int(rect.top), int(rect.right),
               int(rect.bottom));
}

void BRegion::ReplaceRects(std::vector<clipping_rect>&& new_rects) {
    rects = std::move(new_rects);
    UpdateFrame();
}

void BRegion::UpdateFrame() {
    if (rects.empty()) {
        frame = clipping_rect{};
        return;
    }
    // The bands are sorted, so the first rectangle has the top and the last the bottom; only left
    // and right need the scan.
    frame = {rects.front().left, rects.front().top, rects.front().right, rects.back().bottom};
    for (const clipping_rect& rect : rects) {
        frame.left = std::min(frame.left, rect.left);
        frame.right = std::max(frame.right, rect.right);
    }
}
