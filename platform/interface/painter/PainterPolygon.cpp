#include <PainterPolygon.h>

#include <algorithm>
#include <cmath>
#include <utility>

PainterPolygon::PainterPolygon(std::vector<PainterPoint> corners) : corners(std::move(corners)) {
    const std::vector<PainterPoint>& points = this->corners;
    for (size_t index = 0; index < points.size(); index++) {
        edges.emplace_back(points[index], points[(index + 1) % points.size()]);
        top = index == 0 ? points[index].y : std::min(top, points[index].y);
        bottom = index == 0 ? points[index].y : std::max(bottom, points[index].y);
    }
}

const std::vector<PainterRun>& PainterPolygon::RunsAt(int32 y) {
    runs.clear();
    AddInside(y);
    AddOutline(y);
    MergeRuns();
    return runs;
}

// Edges are crossed at the row's centre line, each edge counting its top row and not its bottom
// one, so that a corner between two edges is crossed once or twice as the even-odd rule needs.
void PainterPolygon::AddInside(int32 y) {
    crossings.clear();
    for (size_t index = 0; index < corners.size(); index++) {
        PainterPoint from = corners[index];
        PainterPoint to = corners[(index + 1) % corners.size()];
        if (y >= std::min(from.y, to.y) && y < std::max(from.y, to.y))
            crossings.push_back(from.x + double(y - from.y) * (to.x - from.x) / (to.y - from.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t index = 0; index + 1 < crossings.size(); index += 2) {
        PainterRun inside{int32(std::ceil(crossings[index])),
                          int32(std::floor(crossings[index + 1]))};
        if (inside.left <= inside.right)
            runs.push_back(inside);
    }
}

// The outline holds the pixels whose centres lie on an edge, where a crossing's rounding could
// go either way, and keeps thin parts of the polygon connected.
void PainterPolygon::AddOutline(int32 y) {
    for (const PainterLine& edge : edges) {
        PainterRun outline;
        if (edge.RunAt(y, &outline.left, &outline.right))
            runs.push_back(outline);
    }
}

void PainterPolygon::MergeRuns() {
    std::sort(runs.begin(), runs.end(), [](const PainterRun& first, const PainterRun& second) {
        return first.left < second.left;
    });
    size_t kept = 0;
    for (const PainterRun& run : runs) {
        if (kept > 0 && int64(run.left) <= int64(runs[kept - 1].right) + 1)
            runs[kept - 1].right = std::max(runs[kept - 1].right, run.right);
        else
            runs[kept++] = run;
    }
    runs.resize(kept);
}
