/*
 * Checks BRegion against a plain pixel model and against worked examples. The random test applies
 * the same operation to a region and a PixelGrid, then ExpectSameSet compares area, membership and
 * bounds, after ExpectCanonical has checked the form of the rectangle list. Integer rectangles
 * include all four edges, so {0, 0, 0, 0} is one pixel and a right edge left of the left edge
 * means empty. The remaining tests cover rounding, merging, empty regions, moving, copying and the
 * ends of the integer range.
 */
#include <Region.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace {

// The brute-force model of a region: one flag per pixel of a grid that reaches past every
// rectangle the tests make, so that stray pixels outside them show up too.
class PixelGrid {
public:
    // RandomRect draws from -4 to 19, which leaves a margin of two pixels on each side. Widen the
    // grid if that range grows, since Paint silently clips whatever lies outside.
    static constexpr int32 kFirst = -6;
    static constexpr int32 kLast = 21;
    static constexpr int32 kSide = kLast - kFirst + 1;

    // There is no range check: both coordinates must lie between kFirst and kLast.
    bool Contains(int32 x, int32 y) const { return cells[Index(x, y)]; }

    void Include(clipping_rect rect) { Paint(rect, true); }
    void Exclude(clipping_rect rect) { Paint(rect, false); }
    void Include(const PixelGrid& other) {
        Combine(other, [](bool a, bool b) { return a || b; });
    }
    void Exclude(const PixelGrid& other) {
        Combine(other, [](bool a, bool b) { return a && !b; });
    }
    void IntersectWith(const PixelGrid& other) {
        Combine(other, [](bool a, bool b) { return a && b; });
    }

    int64 Count() const { return std::count(cells.begin(), cells.end(), true); }

    clipping_rect Bounds() const {
        // Starts inside out at {22, 22, -7, -7}, so the first pixel found replaces all four edges.
        // With no pixel it stays invalid, and the default rectangle is returned in its place.
        clipping_rect bounds{kLast + 1, kLast + 1, kFirst - 1, kFirst - 1};
        for (int32 y = kFirst; y <= kLast; y++) {
            for (int32 x = kFirst; x <= kLast; x++) {
                if (!Contains(x, y))
                    continue;
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y),
                          std::max(bounds.right, x), std::max(bounds.bottom, y)};
            }
        }
        return bounds.IsValid() ? bounds : clipping_rect{};
    }

    // The horizontal runs of each row, the set as small rectangles.
    std::vector<clipping_rect> Runs() const {
        std::vector<clipping_rect> runs;
        for (int32 y = kFirst; y <= kLast; y++) {
            for (int32 x = kFirst; x <= kLast; x++) {
                if (!Contains(x, y))
                    continue;
                int32 end = x;
                // Testing end against kLast first keeps Contains from reading past the row.
                while (end < kLast && Contains(end + 1, y))
                    end++;
                runs.push_back({x, y, end, y});
                // Resumes at the end of the run; the loop's increment then steps to the pixel
                // after it.
                x = end;
            }
        }
        return runs;
    }

private:
    // Row by row from the top left: (-6, -6) is cell 0 and (21, 21) is 27 * 28 + 27 = 783, the
    // last of 784.
    static size_t Index(int32 x, int32 y) { return size_t((y - kFirst) * kSide + (x - kFirst)); }

    void Paint(clipping_rect rect, bool value) {
        // Clips the rectangle to the grid. An inverted rectangle gives a loop that never runs, so
        // it paints nothing.
        for (int32 y = std::max(rect.top, kFirst); y <= std::min(rect.bottom, kLast); y++)
            for (int32 x = std::max(rect.left, kFirst); x <= std::min(rect.right, kLast); x++)
                cells[Index(x, y)] = value;
    }

    template <typename Operation> void Combine(const PixelGrid& other, Operation operation) {
        for (size_t index = 0; index < cells.size(); index++)
            cells[index] = operation(cells[index], other.cells[index]);
    }

    std::vector<bool> cells = std::vector<bool>(size_t(kSide * kSide), false);
};

// The list is banded and as short as the bands allow: rectangles of a band share top and bottom
// and neither overlap nor touch, bands go down without overlapping, and two touching bands
// never have the same columns (they would have been merged).
void ExpectCanonical(const BRegion& region) {
    std::vector<std::vector<clipping_rect>> bands;
    for (int32 index = 0; index < region.CountRects(); index++) {
        clipping_rect rect = region.RectAtInt(index);
        ASSERT_TRUE(rect.IsValid());
        // The same top as the last band means the rectangle continues that band. The list is taken
        // in its own order, so rectangles out of order fail one of the checks below.
        if (!bands.empty() && bands.back().front().top == rect.top) {
            ASSERT_EQ(bands.back().back().bottom, rect.bottom);
            // At least one empty column must lie between neighbours: after a right edge of 4, a
            // left edge of 5 fails and 6 passes.
            ASSERT_LT(bands.back().back().right + 1, rect.left);
            bands.back().push_back(rect);
            continue;
        }
        if (!bands.empty()) {
            ASSERT_LT(bands.back().front().bottom, rect.top);
        }
        bands.push_back({rect});
    }
    for (size_t index = 1; index < bands.size(); index++) {
        // Bands with empty rows between them may have equal columns, as they cannot be merged.
        if (bands[index - 1].front().bottom + 1 != bands[index].front().top)
            continue;
        bool same_columns =
            bands[index - 1].size() == bands[index].size() &&
            std::equal(bands[index].begin(), bands[index].end(), bands[index - 1].begin(),
                       [](auto a, auto b) { return a.left == b.left && a.right == b.right; });
        ASSERT_FALSE(same_columns) << "bands at " << bands[index].front().top << " not merged";
    }
}

void ExpectSameSet(const BRegion& region, const PixelGrid& grid) {
    ExpectCanonical(region);
    int64 area = 0;
    for (int32 index = 0; index < region.CountRects(); index++) {
        clipping_rect rect = region.RectAtInt(index);
        // Edges are inclusive, hence the + 1: {0, 0, 9, 2} covers 10 * 3 = 30 pixels.
        area += int64(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
    }
    // Equal areas with equal membership mean that no two rectangles overlap.
    ASSERT_EQ(area, grid.Count());
    for (int32 y = PixelGrid::kFirst; y <= PixelGrid::kLast; y++)
        for (int32 x = PixelGrid::kFirst; x <= PixelGrid::kLast; x++)
            ASSERT_EQ(region.Contains(x, y), grid.Contains(x, y)) << x << ", " << y;
    ASSERT_EQ(region.FrameInt(), grid.Bounds());
}

clipping_rect RandomRect(std::mt19937& random) {
    // Now and then inverted, which is empty.
    std::uniform_int_distribution<int32> coordinate(-4, 19);
    // Braces evaluate the four draws from left to right, so a seed gives the same rectangles on
    // each run.
    return {coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
}

TEST(RegionTest, OperationsMatchAPixelGrid) {
    // The fixed seed makes a failure repeatable. There are 60 trials of 12 operations, and the
    // region is compared after each one.
    std::mt19937 random(3);
    for (int trial = 0; trial < 60; trial++) {
        BRegion region;
        PixelGrid grid;
        for (int step = 0; step < 12; step++) {
            BRegion other;
            PixelGrid other_grid;
            for (int count = std::uniform_int_distribution<int>(1, 3)(random); count > 0; count--) {
                clipping_rect rect = RandomRect(random);
                other.Include(ToBRect(rect));
                other_grid.Include(rect);
            }
            clipping_rect rect = RandomRect(random);
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                region.Include(rect);
                grid.Include(rect);
                break;
            case 1:
                region.Exclude(ToBRect(rect));
                grid.Exclude(rect);
                break;
            case 2:
                region.Include(&other);
                grid.Include(other_grid);
                break;
            case 3:
                region.Exclude(&other);
                grid.Exclude(other_grid);
                break;
            case 4:
                region.IntersectWith(&other);
                grid.IntersectWith(other_grid);
                break;
            }
            ExpectSameSet(region, grid);
            // A fatal assertion in a helper leaves just that helper, so the test has to stop
            // itself here.
            if (testing::Test::HasFatalFailure())
                return;
        }
        // The same set built any other way gives the same list.
        std::vector<clipping_rect> runs = grid.Runs();
        // Adding one-row runs in random order takes a different path to the same set, so equality
        // shows that the list depends on the pixels and not on the history.
        std::shuffle(runs.begin(), runs.end(), random);
        BRegion rebuilt;
        for (clipping_rect run : runs)
            rebuilt.Include(run);
        EXPECT_EQ(rebuilt, region);
    }
}

TEST(RegionTest, RectanglesRoundLikeThePainter) {
    BRegion region(BRect(0.5f, 0.4f, 2.4f, 2.5f));
    // Halves round up: 0.5 becomes 1, 0.4 becomes 0, 2.4 becomes 2 and 2.5 becomes 3.
    EXPECT_EQ(region.FrameInt(), (clipping_rect{1, 0, 2, 3}));
    EXPECT_EQ(region.Frame(), BRect(1, 0, 2, 3));
    // Up holds for negative halves too: -0.5 becomes 0, the top row. Rounding away from zero would
    // give -1 and miss the region.
    EXPECT_TRUE(region.Contains(BPoint(0.5f, -0.5f)));
    EXPECT_FALSE(region.Contains(BPoint(0.49f, 0)));
    // The corner rounds to (2, 3), the region's last pixel; in the next check 2.5 rounds to 3, one
    // column too far.
    EXPECT_TRUE(region.Intersects(BRect(2.4f, 3.4f, 9, 9)));
    EXPECT_FALSE(region.Intersects(BRect(2.5f, 0, 9, 9)));
}

TEST(RegionTest, MergesNeighboursIntoFewRectangles) {
    BRegion region(BRect(0, 0, 4, 4));
    // Columns 4 and 5 are adjacent, so the two squares join into one rectangle.
    region.Include(BRect(5, 0, 9, 4));
    EXPECT_EQ(region.CountRects(), 1);
    region.Include(BRect(0, 5, 9, 9));
    ASSERT_EQ(region.CountRects(), 1);
    EXPECT_EQ(region.RectAtInt(0), (clipping_rect{0, 0, 9, 9}));
    region.Exclude(BRect(3, 3, 6, 6));
    // The hole cuts the square into three bands: full rows 0 to 2, the pieces left and right of
    // the hole in rows 3 to 6, and full rows 7 to 9.
    const clipping_rect expected[] = {{0, 0, 9, 2}, {0, 3, 2, 6}, {7, 3, 9, 6}, {0, 7, 9, 9}};
    ASSERT_EQ(region.CountRects(), 4);
    for (int32 index = 0; index < 4; index++)
        EXPECT_EQ(region.RectAtInt(index), expected[index]) << index;
    EXPECT_EQ(region.RectAt(1), BRect(0, 3, 2, 6));
}

TEST(RegionTest, EmptyRegionsHoldNothing) {
    BRegion region;
    // Right is less than left, so this adds nothing; neither does the default rectangle after it.
    region.Include(BRect(3, 1, 1, 4));
    region.Include(BRect());
    region.Exclude(BRect(0, 0, 5, 5));
    EXPECT_EQ(region.CountRects(), 0);
    EXPECT_FALSE(region.Frame().IsValid());
    EXPECT_FALSE(region.FrameInt().IsValid());
    EXPECT_FALSE(region.RectAtInt(0).IsValid());
    EXPECT_FALSE(region.RectAt(-1).IsValid());
    EXPECT_FALSE(region.Contains(0, 0));
    EXPECT_FALSE(region.Intersects(BRect(-100, -100, 100, 100)));

    BRegion full(BRect(0, 0, 5, 5));
    full.IntersectWith(&region);
    EXPECT_EQ(full.CountRects(), 0);
    full.Set(BRect(0, 0, 5, 5));
    // Setting an inverted rectangle empties the region rather than keeping the old content.
    full.Set(BRect(5, 0, 0, 5));
    EXPECT_EQ(full, region);
    full.Set(BRect(0, 0, 5, 5));
    full.MakeEmpty();
    EXPECT_EQ(full, region);
}

TEST(RegionTest, OffsetMovesEveryRectangle) {
    BRegion region(BRect(0, 0, 1, 1));
    region.Include(BRect(4, 3, 5, 3));
    region.OffsetBy(-2, 10);
    EXPECT_EQ(region.RectAtInt(0), (clipping_rect{-2, 10, -1, 11}));
    EXPECT_EQ(region.RectAtInt(1), (clipping_rect{2, 13, 3, 13}));
    EXPECT_EQ(region.FrameInt(), (clipping_rect{-2, 10, 3, 13}));
}

TEST(RegionTest, CopiesAreIndependent) {
    BRegion original(BRect(0, 0, 3, 3));
    BRegion copy(original);
    BRegion assigned;
    assigned = original;
    // Both copies are changed, one shrunk and one grown, before the original is compared, so
    // storage shared with either would show.
    copy.Exclude(BRect(0, 0, 0, 0));
    assigned.Include(BRect(10, 10, 11, 11));
    EXPECT_EQ(original, BRegion(BRect(0, 0, 3, 3)));
    EXPECT_NE(copy, original);
    EXPECT_NE(assigned, original);
}

TEST(RegionTest, EdgesMayLieAtTheEndsOfTheIntegerRange) {
    constexpr int32 kMin = std::numeric_limits<int32>::min();
    constexpr int32 kMax = std::numeric_limits<int32>::max();
    BRegion region;
    // Uses integer rectangles because a float cannot hold kMax exactly. Adding 1 to such an edge
    // would overflow, which is what the merging and splitting code must avoid.
    region.Include(clipping_rect{kMin, 0, kMax, kMax});
    region.Exclude(clipping_rect{0, 0, 0, 0});
    // Row 0 splits into the parts left and right of the missing pixel, and the rows from 1 down
    // stay one rectangle.
    ASSERT_EQ(region.CountRects(), 3);
    EXPECT_EQ(region.RectAtInt(1), (clipping_rect{1, 0, kMax, 0}));
    EXPECT_TRUE(region.Contains(kMax, kMax));
    EXPECT_FALSE(region.Contains(0, 0));
    EXPECT_EQ(region.FrameInt(), (clipping_rect{kMin, 0, kMax, kMax}));
}

} // namespace
