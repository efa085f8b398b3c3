#pragma once

#include <PainterLine.h>

#include <vector>

// Columns left…right of one row.
struct PainterRun {
    int32 left = 0;
    int32 right = -1;
};

// A polygon filled row by row: the pixels whose centres lie inside it by the even-odd rule,
// and its outline, so that a filled polygon covers its stroked one.
class PainterPolygon {
public:
    explicit PainterPolygon(std::vector<PainterPoint> corners);

    int32 Top() const { return top; }
    int32 Bottom() const { return bottom; }
    // The runs of row y, sorted, neither overlapping nor touching, so that each pixel is painted
    // once. Valid until the next call.
    const std::vector<PainterRun>& RunsAt(int32 y);

private:
    void AddInside(int32 y);
    void AddOutline(int32 y);
    void MergeRuns();

    std::vector<PainterPoint> corners;
    std::vector<PainterLine> edges;
    int32 top = 0;
    int32 bottom = -1;
    // Reused from row to row.
    std::vector<double> crossings;
    std::vector<PainterRun> runs;
};
