/*
 * Checks a Painter by the pixels it leaves, on small canvases or on raw buffers. Hand-written
 * cases go through ExpectPictures, which draws on a canvas and compares it with rows of
 * characters, where '#' is the high colour, 'o' the low colour and '.' an untouched pixel. The
 * list built by Primitives() feeds a second group of tests, which check what must hold whatever is
 * drawn: staying in the target and the clipping region, visiting a pixel once, following the
 * origin. Random lines and polygons and a table of ellipse sizes are checked against geometry
 * worked out here. The remaining tests read back exact colours for drawing modes, bitmaps and
 * coverage masks, or check saved state and target limits.
 */
#include "PixelCanvas.h"

#include <Bitmap.h>
#include <Painter.h>
#include <PainterStateGuard.h>
#include <Region.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;
using Drawing = std::function<void(Painter&)>;

// The expected picture also gives the canvas its size, so blank rows and columns have to be
// written out. They are what shows a drawing that spills over its edge.
struct PictureCase {
    const char* name;
    Drawing draw;
    Picture expected;
};

void ExpectPictures(const std::vector<PictureCase>& cases) {
    for (const PictureCase& test : cases) {
        // A new canvas for each case keeps a mode or origin set by one drawing from reaching the
        // next.
        PixelCanvas canvas(test.expected);
        test.draw(canvas.painter);
        // EXPECT rather than ASSERT, so one wrong picture does not hide the results of the cases
        // after it.
        EXPECT_TRUE(canvas.Picture() == test.expected)
            << test.name << ": got" << PixelCanvas::Show(canvas.Picture()) << "expected"
            << PixelCanvas::Show(test.expected);
    }
}

constexpr rgb_color kWhite = {255, 255, 255, 255};
// Both constants have alpha 255. Inverting keeps the alpha, so black inverted once equals kWhite
// in all four channels.
constexpr rgb_color kBlack = {0, 0, 0, 255};

// Fills a new bitmap by asking color_at for each pixel. The callback gets column and row counted
// from the first pixel, not coordinates within bounds, which matters when bounds do not start at
// 0, 0.
std::unique_ptr<BBitmap> MakeBitmap(BRect bounds, color_space space,
                                    const std::function<rgb_color(int32, int32)>& color_at) {
    auto bitmap = std::make_unique<BBitmap>(bounds, space);
    auto* bits = static_cast<uint8*>(bitmap->Bits());
    // Rows are found through BytesPerRow because a row may be longer than its pixels. The fixed
    // step of 4 bytes limits this helper to 32-bit colour spaces.
    for (int32 y = 0; y < bitmap->PixelHeight(); y++)
        for (int32 x = 0; x < bitmap->PixelWidth(); x++)
            StorePixel(bits + y * bitmap->BytesPerRow() + x * 4, PackColor(color_at(x, y)));
    return bitmap;
}

// A bitmap whose pixels tell where they came from: red is the column, green the row.
std::unique_ptr<BBitmap> MakeCoordinateBitmap(int32 width, int32 height) {
    // BRect edges are inclusive, so a width of 4 needs a right edge of 3.
    return MakeBitmap(BRect(0, 0, float(width - 1), float(height - 1)), B_RGB32,
                      [](int32 x, int32 y) {
                          // A channel holds 0 to 255, so the coordinates are unambiguous up to a
                          // side of 256 pixels.
                          return rgb_color{uint8(x), uint8(y), 0, 255};
                      });
}

TEST(PainterTest, RectanglesCoverTheirInclusiveEdges) {
    // In the rounding case the left edge 0.5 goes to 1, the top 0.49 to 0, the right 2.49 to 2 and
    // the bottom 2.5 to 3, which paints columns 1 to 2 and rows 0 to 3. The one-pixel-wide and
    // two-by-two outlines are the sizes at which opposite sides coincide or leave no interior.
    ExpectPictures({
        {"fill",
         [](Painter& painter) { painter.FillRect(BRect(1, 1, 4, 2)); },
         {"......", ".####.", ".####.", "......"}},
        {"single pixel",
         [](Painter& painter) { painter.FillRect(BRect(2, 1, 2, 1)); },
         {"....", "..#.", "...."}},
        {"inverted and default rectangles draw nothing",
         [](Painter& painter) {
             // Right lies left of left here, while the stroked rectangle below has its bottom
             // above its top, so both axes are tried. A default BRect is inverted too, with right
             // and bottom at -1.
             painter.FillRect(BRect(3, 1, 1, 2));
             painter.FillRect(BRect());
             painter.StrokeRect(BRect(1, 2, 3, 1));
             painter.FillEllipse(BRect(3, 0, 0, 3));
         },
         {"....", "....", "...."}},
        {"halves round up, the rest to the nearest pixel",
         [](Painter& painter) { painter.FillRect(BRect(0.5f, 0.49f, 2.49f, 2.5f)); },
         {".##.", ".##.", ".##.", ".##.", "...."}},
        {"outline",
         [](Painter& painter) { painter.StrokeRect(BRect(1, 0, 5, 3)); },
         {".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
        {"outline one pixel wide",
         [](Painter& painter) { painter.StrokeRect(BRect(1, 0, 1, 2)); },
         {".#..", ".#..", ".#..", "...."}},
        {"outline two by two",
         [](Painter& painter) { painter.StrokeRect(BRect(1, 1, 2, 2)); },
         {"....", ".##.", ".##.", "...."}},
        {"region",
         [](Painter& painter) {
             // The two rectangles do not touch: columns 0 to 1 of rows 0 to 1, then columns 3 to 4
             // of row 2. Filling the region's frame instead of its parts would paint the gap and
             // fail.
             BRegion region(BRect(0, 0, 1, 1));
             region.Include(BRect(3, 2, 4, 2));
             painter.FillRegion(region);
         },
         {"##...", "##...", "...##"}},
    });
}

TEST(PainterTest, LinesSetBothEndPixels) {
    // In the last steep case row 1 has an ideal column of exactly 0.5, and column 1 is expected,
    // on the side of the end with the larger y. In the rounding case the ends become 1, 1 and 2,
    // 1, so two pixels of row 1 are set.
    ExpectPictures({
        {"horizontal",
         [](Painter& painter) { painter.StrokeLine(BPoint(4, 1), BPoint(1, 1)); },
         {"......", ".####.", "......"}},
        {"vertical",
         [](Painter& painter) { painter.StrokeLine(BPoint(1, 0), BPoint(1, 2)); },
         {".#.", ".#.", ".#."}},
        {"diagonal",
         [](Painter& painter) { painter.StrokeLine(BPoint(0, 3), BPoint(3, 0)); },
         {"...#", "..#.", ".#..", "#..."}},
        {"single point",
         [](Painter& painter) { painter.StrokeLine(BPoint(1, 1), BPoint(1, 1)); },
         {"...", ".#.", "..."}},
        {"shallow: halves go towards the far end",
         [](Painter& painter) { painter.StrokeLine(BPoint(0, 0), BPoint(6, 2)); },
         {"##.....", "..###..", ".....##"}},
        {"steep",
         [](Painter& painter) { painter.StrokeLine(BPoint(0, 0), BPoint(1, 3)); },
         {"#.", "#.", ".#", ".#"}},
        {"steep: halves go towards the far end",
         [](Painter& painter) { painter.StrokeLine(BPoint(1, 2), BPoint(0, 0)); },
         {"#.", ".#", ".#"}},
        {"ends round like every coordinate",
         [](Painter& painter) { painter.StrokeLine(BPoint(0.5f, 0.5f), BPoint(2.4f, 0.6f)); },
         {"....", ".##.", "...."}},
        {"open polygon",
         [](Painter& painter) {
             // Passing false leaves out the edge from the last point back to the first, so the
             // lower left stays empty.
             const BPoint points[] = {{0, 0}, {3, 0}, {3, 2}};
             painter.StrokePolygon(points, 3, false);
         },
         {"####", "...#", "...#"}},
        {"closed polygon",
         [](Painter& painter) {
             // The closing edge runs from 3, 3 back to 0, 0 and accounts for the pixels at 1, 1
             // and 2, 2.
             const BPoint points[] = {{0, 0}, {3, 0}, {3, 3}};
             painter.StrokePolygon(points, 3, true);
         },
         {"####", ".#.#", "..##", "...#"}},
    });
}

TEST(PainterTest, EllipsesAndPolygonsFillTheirPixelCentres) {
    // Fills include the outline's pixels. In the thin triangle row 0 touches the shape itself only
    // at column 0; columns 1 and 2 come from the sloping edge, whose ideal rows 0.2 and 0.4 round
    // to 0, while column 3 at 0.6 falls to row 1.
    ExpectPictures({
        {"odd circle",
         [](Painter& painter) { painter.FillEllipse(BRect(0, 0, 6, 6)); },
         {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."}},
        {"odd circle outline",
         [](Painter& painter) { painter.StrokeEllipse(BRect(0, 0, 6, 6)); },
         {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}},
        {"even circle outline",
         [](Painter& painter) { painter.StrokeEllipse(BRect(0, 0, 5, 5)); },
         {".####.", "#....#", "#....#", "#....#", "#....#", ".####."}},
        {"one row",
         [](Painter& painter) { painter.StrokeEllipse(BRect(0, 1, 4, 1)); },
         {".....", "#####", "....."}},
        {"triangle",
         [](Painter& painter) { painter.FillTriangle(BPoint(0, 0), BPoint(4, 0), BPoint(0, 4)); },
         {"#####", "####.", "###..", "##...", "#...."}},
        {"thin triangle keeps its outline",
         [](Painter& painter) { painter.FillTriangle(BPoint(0, 0), BPoint(5, 1), BPoint(0, 1)); },
         {"###...", "######"}},
        {"concave polygon",
         [](Painter& painter) {
             // The notch spans columns 2 to 4, but its sides at columns 2 and 4 and its floor at
             // row 3 are edges and stay painted. That leaves just column 3 open in rows 0 to 2.
             const BPoint points[] = {{0, 0}, {2, 0}, {2, 3}, {4, 3},
                                      {4, 0}, {6, 0}, {6, 5}, {0, 5}};
             painter.FillPolygon(points, 8);
         },
         {"###.###", "###.###", "###.###", "#######", "#######", "#######"}},
        {"self-crossing polygon by the even-odd rule",
         [](Painter& painter) {
             // The path covers the square from 2, 2 to 4, 4 twice. On row 3 the edges are at
             // columns 0, 2, 4 and 6, so the span between 2 and 4 lies outside by the even-odd
             // rule and the pixel at 3, 3 stays empty.
             const BPoint points[] = {{0, 2}, {6, 2}, {6, 4}, {2, 4},
                                      {2, 0}, {4, 0}, {4, 6}, {0, 6}};
             painter.FillPolygon(points, 8);
         },
         {"..###..", "..###..", "#######", "###.###", "#######", "#####..", "#####.."}},
    });
}

TEST(PainterTest, PatternsFollowTargetPixelsNotTheOrigin) {
    // High pixels are those where column plus row is even.
    Picture checkerboard = {"#o#o", "o#o#", "#o#o"};
    ExpectPictures({
        {"copy", [](Painter& painter) { painter.FillRect(BRect(0, 0, 3, 2), B_MIXED_COLORS); },
         checkerboard},
        {"moved origin",
         [](Painter& painter) {
             // With the origin at 1, 0 the view columns -1 to 2 land on target columns 0 to 3.
             // Were the pattern looked up in view coordinates, the board would come out shifted by
             // one column and the same picture would not match.
             painter.State().origin = BPoint(1, 0);
             painter.FillRect(BRect(-1, 0, 2, 2), B_MIXED_COLORS);
         },
         checkerboard},
        {"over leaves low pixels",
         [](Painter& painter) {
             painter.State().mode = B_OP_OVER;
             painter.FillRect(BRect(0, 0, 3, 1), B_MIXED_COLORS);
         },
         {"#.#.", ".#.#"}},
        {"erase paints high pixels in the low colour",
         [](Painter& painter) {
             // Erase touches the same pixels as the over case above, the high ones of the pattern,
             // but gives them the low colour.
             painter.State().mode = B_OP_ERASE;
             painter.FillRect(BRect(0, 0, 3, 1), B_MIXED_COLORS);
         },
         {"o.o.", ".o.o"}},
        {"solid low",
         [](Painter& painter) {
             painter.StrokeLine({0, 0}, {3, 0}, B_SOLID_LOW);
         },
         {"oooo"}},
    });
}

// Primitives reaching over the edges of a 16 × 16 target, some far beyond any target.
struct Primitive {
    const char* name;
    Drawing draw;
};

// Builds the list that several tests loop over, so a primitive added here has to satisfy all of
// them: guard pixels, clipping, single visits, the origin shift and an empty target.
std::vector<Primitive> Primitives() {
    // Static, because the drawings use it without capturing it and run after this function has
    // returned. It is white so that, in the single-visit test, a copied bitmap pixel equals an
    // inverted black one.
    static std::shared_ptr<BBitmap> bitmap(
        MakeBitmap(BRect(0, 0, 5, 4), B_RGB32, [](int32, int32) { return kWhite; }));
    // Full coverage for a mask 7 pixels wide and 20 rows high with no padding, which must agree
    // with the sizes given to BlendCoverage below.
    static const std::vector<uint8> coverage(7 * 20, 255);
    // 1e7 is held exactly by a float and fits an int32, but the product of two spans of this size
    // does not: 2e7 times 2e7 is 4e14. These cases therefore reach arithmetic that ordinary
    // coordinates do not.
    const float huge = 1e7f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"FillRect", [](Painter& painter) { painter.FillRect(BRect(-5, -5, 40, 40)); }},
        {"FillRect mixed",
         [](Painter& painter) { painter.FillRect(BRect(-5, 3, 40, 9), B_MIXED_COLORS); }},
        {"StrokeRect inside", [](Painter& painter) { painter.StrokeRect(BRect(2, 3, 13, 14)); }},
        {"StrokeRect across", [](Painter& painter) { painter.StrokeRect(BRect(-3, 4, 30, 9)); }},
        {"InvertRect", [](Painter& painter) { painter.InvertRect(BRect(-2, 1, 20, 12)); }},
        {"StrokeLine shallow",
         [](Painter& painter) {
             // Both ends lie outside, so the visible part begins in the middle of the line. The
             // origin test moves the target's edge along the line and still expects the same
             // pixels, so clipping must not change how the line is stepped.
             painter.StrokeLine({-20, -3}, {40, 25});
         }},
        {"StrokeLine steep",
         [](Painter& painter) {
             painter.StrokeLine({3, -50}, {9, 60});
         }},
        {"StrokeLine huge",
         [=](Painter& painter) {
             painter.StrokeLine({-huge, 7}, {huge, 8});
         }},
        {"StrokeLine NaN",
         [=](Painter& painter) {
             // A NaN has no pixel to round to. No test fixes what this paints, but it must stay
             // inside the target and the clipping region and follow the origin like the rest.
             painter.StrokeLine({nan, 7}, {3, nan});
         }},
        {"FillEllipse", [](Painter& painter) { painter.FillEllipse(BRect(-4, -2, 19, 18)); }},
        {"StrokeEllipse across",
         [](Painter& painter) { painter.StrokeEllipse(BRect(-4, -2, 19, 18)); }},
        {"StrokeEllipse inside",
         [](Painter& painter) { painter.StrokeEllipse(BRect(1, 2, 14, 12)); }},
        {"FillEllipse huge",
         [=](Painter& painter) { painter.FillEllipse(BRect(-huge, -huge, huge, huge)); }},
        {"StrokeEllipse huge",
         [=](Painter& painter) { painter.StrokeEllipse(BRect(-huge, -huge, 8, huge)); }},
        {"FillTriangle",
         [](Painter& painter) {
             painter.FillTriangle({-10, -10}, {30, 2}, {5, 40});
         }},
        {"FillPolygon huge",
         [=](Painter& painter) {
             // The huge corners surround the target while the vertex at 3, 5 lies inside it, so
             // edges with very long spans cross visible pixels.
             const BPoint points[] = {{-huge, -huge}, {huge, 0}, {3, 5}, {0, huge}};
             painter.FillPolygon(points, 4);
         }},
        {"StrokePolygon",
         [](Painter& painter) {
             const BPoint points[] = {{-3, 2}, {14, -1}, {8, 8}, {18, 17}, {1, 14}};
             painter.StrokePolygon(points, 5, true);
         }},
        {"FillRegion",
         [](Painter& painter) {
             BRegion region(BRect(-4, -4, 5, 3));
             region.Include(BRect(8, 6, 30, 11));
             painter.FillRegion(region);
         }},
        {"DrawBitmap",
         [](Painter& painter) {
             // The destination is 6 by 5 pixels like the source, so nothing is scaled; two columns
             // and one row fall off the left and top.
             painter.DrawBitmap(bitmap.get(), bitmap->Bounds(), BRect(-2, -1, 3, 3));
         }},
        {"DrawBitmap scaled",
         [](Painter& painter) {
             // A source of 4 by 3 pixels is stretched to 19 by 27 and runs over the top, right and
             // bottom edges.
             painter.DrawBitmap(bitmap.get(), BRect(1, 1, 4, 3), BRect(4, -6, 22, 20));
         }},
        {"BlendCoverage",
         [](Painter& painter) {
             // The mask covers columns -2 to 4 and rows -3 to 16, so it has to be cut at the left,
             // the top and the bottom.
             painter.BlendCoverage(-2, -3, coverage.data(), 7, 20, 7, kWhite);
         }},
    };
}

// Guard pixels all around the 16 × 16 target inside a larger buffer must survive every primitive.
TEST(PainterTest, NoPrimitiveWritesOutsideTheTarget) {
    constexpr int32 kSide = 16;
    constexpr int32 kMargin = 3;
    // 16 target pixels plus 3 on either side make rows of 22.
    constexpr int32 kRowPixels = kSide + 2 * kMargin;
    constexpr uint32 kGuard = 0x5a5a5a5a;
    for (const Primitive& primitive : Primitives()) {
        std::vector<uint32> buffer(size_t(kRowPixels * kRowPixels), kGuard);
        // The target starts at row 3, column 3 of the buffer, which is element 3 * 22 + 3 = 69.
        auto* bits = reinterpret_cast<uint8*>(buffer.data() + kMargin * kRowPixels + kMargin);
        // The row length passed is that of the whole buffer, 88 bytes, while the width is 16. A
        // write just past the right edge thus lands on a guard pixel rather than at the start of
        // the next target row.
        Painter painter(PainterTarget(bits, kRowPixels * 4, kSide, kSide));
        primitive.draw(painter);
        for (int32 y = 0; y < kRowPixels; y++) {
            for (int32 x = 0; x < kRowPixels; x++) {
                bool in_target =
                    x >= kMargin && x < kMargin + kSide && y >= kMargin && y < kMargin + kSide;
                if (!in_target) {
                    // The message counts from the target's first pixel, so -1 means one pixel to
                    // the left of it or above it.
                    ASSERT_EQ(buffer[size_t(y * kRowPixels + x)], kGuard)
                        << primitive.name << " at " << x - kMargin << ", " << y - kMargin;
                }
            }
        }
    }
}

TEST(PainterTest, NothingOutsideTheClippingRegionIsTouched) {
    // Two rectangles with a gap between them, so clipping to the region's frame alone would be
    // noticed.
    BRegion clipping(BRect(2, 2, 6, 6));
    clipping.Include(BRect(9, 8, 13, 14));
    for (const Primitive& primitive : Primitives()) {
        PixelCanvas canvas(16, 16);
        canvas.painter.SetClipping(clipping);
        primitive.draw(canvas.painter);
        for (int32 y = 0; y < 16; y++) {
            for (int32 x = 0; x < 16; x++) {
                if (!clipping.Contains(x, y)) {
                    ASSERT_TRUE(canvas.IsBackground(x, y))
                        << primitive.name << PixelCanvas::Show(canvas.Picture());
                }
            }
        }
    }
    // The loop above would also pass if nothing were drawn. This fill checks the other direction:
    // inside the region each pixel must be reached.
    PixelCanvas canvas(16, 16);
    canvas.painter.SetClipping(clipping);
    canvas.painter.FillRect(BRect(0, 0, 15, 15));
    for (int32 y = 0; y < 16; y++)
        for (int32 x = 0; x < 16; x++)
            EXPECT_EQ(canvas.IsBackground(x, y), !clipping.Contains(x, y)) << x << ", " << y;
}

// Inverting black gives white, so a primitive drawn in B_OP_INVERT matches the same primitive
// copied in white only if it visits each pixel once: corners, shared vertices, outline rows.
TEST(PainterTest, EveryPrimitiveVisitsEachPixelOnce) {
    for (const Primitive& primitive : Primitives()) {
        PixelCanvas inverted(16, 16);
        // From black, one visit gives white and a second visit turns the pixel black again, where
        // the copied canvas shows white.
        inverted.Fill(kBlack);
        inverted.painter.State().mode = B_OP_INVERT;
        primitive.draw(inverted.painter);
        PixelCanvas copied(16, 16);
        copied.Fill(kBlack);
        copied.painter.State().high_color = kWhite;
        // In the mixed pattern inverting leaves low pixels alone, so they stay black. Copying
        // paints them in the low colour, which must be black too for the canvases to agree.
        copied.painter.State().low_color = kBlack;
        primitive.draw(copied.painter);
        for (int32 y = 0; y < 16; y++)
            for (int32 x = 0; x < 16; x++)
                ASSERT_EQ(inverted.Pixel(x, y), copied.Pixel(x, y))
                    << primitive.name << " at " << x << ", " << y;
    }
}

// The origin is rounded to whole pixels and moves every primitive by exactly that much; an
// even shift keeps the checkerboard's phase.
TEST(PainterTest, TheOriginMovesEveryPrimitive) {
    for (const Primitive& primitive : Primitives()) {
        PixelCanvas plain(16, 16);
        primitive.draw(plain.painter);
        PixelCanvas moved(16, 16);
        // Rounds to 4 columns and 2 rows, one value down and the other up, so cutting off the
        // fraction would fail on the second.
        moved.painter.State().origin = BPoint(4.4f, 1.6f);
        primitive.draw(moved.painter);
        // Starts at 4, 2 because pixels further left or up would need a plain pixel at a negative
        // position.
        for (int32 y = 2; y < 16; y++)
            for (int32 x = 4; x < 16; x++)
                ASSERT_EQ(moved.Pixel(x, y), plain.Pixel(x - 4, y - 2))
                    << primitive.name << " at " << x << ", " << y;
    }
}

TEST(PainterTest, LinesAreBresenhamWhicheverEndComesFirst) {
    // The fixed seed repeats the same lines from run to run, so a failure can be reproduced with
    // the same standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32> coordinate(0, 23);
    for (int trial = 0; trial < 300; trial++) {
        BPoint from(float(coordinate(random)), float(coordinate(random)));
        BPoint to(float(coordinate(random)), float(coordinate(random)));
        // Coordinates run from 0 to 23, so a canvas of 24 by 24 holds each line whole and no pixel
        // is lost to clipping.
        PixelCanvas forward(24, 24);
        forward.painter.StrokeLine(from, to);
        PixelCanvas backward(24, 24);
        backward.painter.StrokeLine(to, from);
        // Where the true line passes exactly between two pixels, the distance check below accepts
        // either. This comparison demands that both directions pick the same one.
        ASSERT_TRUE(forward.Picture() == backward.Picture())
            << PixelCanvas::Show(forward.Picture());
        // Exactly one pixel at each step along the longer axis, the nearest to the true line.
        bool horizontal = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
        // Walks the longer axis over the full canvas, also beyond the ends of the line, and counts
        // the painted pixels across it at each step.
        for (int32 major = 0; major < 24; major++) {
            float start = horizontal ? from.x : from.y;
            float end = horizontal ? to.x : to.y;
            int painted = 0;
            for (int32 minor = 0; minor < 24; minor++) {
                int32 x = horizontal ? major : minor;
                int32 y = horizontal ? minor : major;
                if (forward.IsBackground(x, y))
                    continue;
                painted++;
                // For a line from 0, 0 to 6, 2, column 2 gives a fraction of 2/6 and an ideal row
                // of 0.67, so the painted row 1 is 0.33 away. The longer axis was chosen, so end
                // equals start only when both points coincide; the fraction 0 then avoids dividing
                // by zero.
                float fraction = end == start ? 0 : (major - start) / (end - start);
                float ideal = horizontal ? from.y + fraction * (to.y - from.y)
                                         : from.x + fraction * (to.x - from.x);
                EXPECT_LE(std::abs(minor - ideal), 0.5f) << x << ", " << y;
            }
            // Steps before the start or after the end must have no pixel, which catches a line
            // that overshoots.
            bool on_line = major >= std::min(start, end) && major <= std::max(start, end);
            ASSERT_EQ(painted, on_line ? 1 : 0) << PixelCanvas::Show(forward.Picture());
        }
        EXPECT_FALSE(forward.IsBackground(int32(from.x), int32(from.y)));
        EXPECT_FALSE(forward.IsBackground(int32(to.x), int32(to.y)));
    }
}

// Pixels the outline separates from the canvas border, found by flooding from the border
// through the pixels the outline leaves; a 4-connected flood cannot slip through an outline
// whose pixels touch corner to corner.
std::vector<bool> InsideOutline(const PixelCanvas& outline) {
    int32 width = outline.Width();
    int32 height = outline.Height();
    std::vector<bool> reached(size_t(width * height), false);
    std::vector<std::pair<int32, int32>> pending;
    // All border pixels are starting points, so the flood gets round an outline that touches the
    // border in places. Corners are queued twice, which does no harm because a reached pixel is
    // skipped.
    for (int32 x = 0; x < width; x++)
        pending.insert(pending.end(), {{x, 0}, {x, height - 1}});
    for (int32 y = 0; y < height; y++)
        pending.insert(pending.end(), {{0, y}, {width - 1, y}});
    while (!pending.empty()) {
        // The pair is copied out first, since pop_back destroys the element.
        auto [x, y] = pending.back();
        pending.pop_back();
        // Neighbours are queued unchecked and sorted out here. The range tests must come first,
        // because the index into reached is valid only once they have passed.
        if (x < 0 || y < 0 || x >= width || y >= height || reached[size_t(y * width + x)] ||
            !outline.IsBackground(x, y))
            continue;
        // A pixel is marked once and queues four neighbours only then, so the loop comes to an
        // end.
        reached[size_t(y * width + x)] = true;
        pending.insert(pending.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    // Outline pixels stop the flood and are never marked, so after the flip they count as inside
    // together with the pixels they enclose.
    reached.flip();
    return reached;
}

TEST(PainterTest, FilledEllipsesAreSymmetricAndExactlyWhatTheOutlineEncloses) {
    const std::pair<int32, int32> sizes[] = {{1, 1},   {1, 4},  {2, 2},   {2, 9},  {3, 3},
                                             {4, 7},   {5, 5},  {6, 6},   {7, 12}, {10, 3},
                                             {13, 13}, {16, 9}, {16, 16}, {16, 2}};
    // Shapes start at column 1 and are at most 16 wide or high, so one free pixel remains on every
    // side for the flood to pass round them.
    constexpr int32 kSide = 18;
    for (auto [width, height] : sizes) {
        // Starting at 1 with inclusive edges, the right edge equals the width and the bottom edge
        // equals the height.
        BRect rect(1, 1, float(width), float(height));
        PixelCanvas filled(kSide, kSide);
        filled.painter.FillEllipse(rect);
        PixelCanvas stroked(kSide, kSide);
        stroked.painter.StrokeEllipse(rect);
        PixelCanvas transposed(kSide, kSide);
        // The same ellipse with its sides swapped must give the same picture with x and y
        // exchanged.
        transposed.painter.FillEllipse(BRect(1, 1, float(height), float(width)));
        std::vector<bool> enclosed = InsideOutline(stroked);
        std::string name = std::to_string(width) + " x " + std::to_string(height);
        for (int32 y = 0; y < kSide; y++) {
            for (int32 x = 0; x < kSide; x++) {
                bool in_fill = !filled.IsBackground(x, y);
                // The enclosed set includes the outline itself, so the fill may neither fall short
                // of the stroked pixels nor go beyond them.
                ASSERT_EQ(in_fill, bool(enclosed[size_t(y * kSide + x)]))
                    << name << " at " << x << ", " << y << PixelCanvas::Show(filled.Picture())
                    << PixelCanvas::Show(stroked.Picture());
                ASSERT_EQ(in_fill, !transposed.IsBackground(y, x)) << name;
                bool in_rect = x >= 1 && x <= width && y >= 1 && y <= height;
                if (in_rect) {
                    // Mirrored columns add up to width + 1: at width 4, column 1 pairs with 4 and
                    // column 2 with 3.
                    ASSERT_EQ(in_fill, !filled.IsBackground(width + 1 - x, y)) << name;
                    ASSERT_EQ(in_fill, !filled.IsBackground(x, height + 1 - y)) << name;
                } else {
                    ASSERT_FALSE(in_fill) << name;
                }
            }
        }
    }
}

TEST(PainterTest, PolygonFillsDependOnlyOnTheShape) {
    std::mt19937 random(11);
    // Vertices may lie up to 3 pixels outside the 16 by 16 canvas, so clipped polygons are covered
    // as well.
    std::uniform_int_distribution<int32> coordinate(-3, 18);
    for (int trial = 0; trial < 200; trial++) {
        // Cycles through triangles, quadrilaterals and pentagons; with random points the larger
        // ones may cross themselves.
        int32 count = 3 + trial % 3;
        std::vector<BPoint> points;
        for (int32 index = 0; index < count; index++)
            points.emplace_back(float(coordinate(random)), float(coordinate(random)));
        PixelCanvas filled(16, 16);
        filled.painter.FillPolygon(points.data(), count);
        // Reversing flips the direction of travel and the rotation changes the first vertex: A, B,
        // C becomes C, B, A and then B, A, C. The edges stay the same, so the fill must too.
        std::vector<BPoint> reordered(points.rbegin(), points.rend());
        std::rotate(reordered.begin(), reordered.begin() + 1, reordered.end());
        PixelCanvas refilled(16, 16);
        refilled.painter.FillPolygon(reordered.data(), count);
        ASSERT_TRUE(filled.Picture() == refilled.Picture()) << PixelCanvas::Show(filled.Picture());
        PixelCanvas outline(16, 16);
        outline.painter.StrokePolygon(points.data(), count, true);
        // The fill must contain each pixel of the closed outline, which keeps stroke and fill of
        // one polygon free of gaps.
        for (int32 y = 0; y < 16; y++)
            for (int32 x = 0; x < 16; x++)
                ASSERT_TRUE(outline.IsBackground(x, y) || !filled.IsBackground(x, y))
                    << PixelCanvas::Show(filled.Picture()) << PixelCanvas::Show(outline.Picture());
        if (count == 3) {
            PixelCanvas triangle(16, 16);
            // The small rectangle passed last must not limit the drawing: the triangle still has
            // to match the polygon made of the same three points.
            triangle.painter.FillTriangle(points[0], points[1], points[2], BRect(0, 0, 1, 1));
            ASSERT_TRUE(triangle.Picture() == filled.Picture());
        }
    }
    // The corners are pixel positions, so the far edges at column 9 and row 12 are painted, just
    // as with an inclusive BRect.
    const BPoint corners[] = {{2, 3}, {9, 3}, {9, 12}, {2, 12}};
    PixelCanvas polygon(16, 16);
    polygon.painter.FillPolygon(corners, 4);
    PixelCanvas rect(16, 16);
    rect.painter.FillRect(BRect(2, 3, 9, 12));
    EXPECT_TRUE(polygon.Picture() == rect.Picture()) << PixelCanvas::Show(polygon.Picture());
}

struct ModeCase {
    const char* name;
    drawing_mode mode;
    // A solid pattern selects whether the high or the low colour acts as the source.
    pattern stipple;
    rgb_color high;
    rgb_color low;
    rgb_color destination;
    rgb_color expected;
    // These two come last and have defaults, so a case has to name them only when it departs from
    // per-pixel alpha with overlay blending.
    source_alpha blend_source = B_PIXEL_ALPHA;
    alpha_function blend_function = B_ALPHA_OVERLAY;
};

TEST(PainterTest, DrawingModesCombineKnownColours) {
    // The alphas of high, low and dark differ (255, 90 and 40), so the result shows whose alpha
    // was written.
    const rgb_color high = {200, 100, 50, 255};
    const rgb_color low = {60, 70, 80, 90};
    const rgb_color dark = {100, 200, 30, 40};
    // Over opaque blue, alpha 128 gives red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127.
    const rgb_color red_half = {255, 0, 0, 128};
    const rgb_color blue = {0, 0, 255, 255};
    // Subtract takes the source from the target: 100 - 100 = 0, 200 - 100 = 100, and 30 - 50 stops
    // at 0. Select matches the high colour without regard to alpha and keeps the target's 7.
    // Compositing over blue at alpha 128 gives a new alpha of 128 + 128 * 127 / 255, about 192;
    // red is then 255 * 128 / 191.75, about 170, and blue 255 * 63.75 / 191.75, about 85.
    const ModeCase cases[] = {
        {"copy high", B_OP_COPY, B_SOLID_HIGH, high, low, dark, high},
        {"copy low", B_OP_COPY, B_SOLID_LOW, high, low, dark, low},
        {"over high", B_OP_OVER, B_SOLID_HIGH, high, low, dark, high},
        {"over low", B_OP_OVER, B_SOLID_LOW, high, low, dark, dark},
        {"erase high", B_OP_ERASE, B_SOLID_HIGH, high, low, dark, low},
        {"erase low", B_OP_ERASE, B_SOLID_LOW, high, low, dark, dark},
        {"invert keeps alpha", B_OP_INVERT, B_SOLID_HIGH, high, low, dark, {155, 55, 225, 40}},
        {"invert low", B_OP_INVERT, B_SOLID_LOW, high, low, dark, dark},
        {"select high to low",
         B_OP_SELECT,
         B_SOLID_HIGH,
         high,
         low,
         {200, 100, 50, 7},
         {60, 70, 80, 7}},
        {"select other", B_OP_SELECT, B_SOLID_HIGH, high, low, dark, dark},
        {"add saturates",
         B_OP_ADD,
         B_SOLID_HIGH,
         {100, 100, 50, 255},
         low,
         dark,
         {200, 255, 80, 40}},
        {"subtract saturates",
         B_OP_SUBTRACT,
         B_SOLID_HIGH,
         {100, 100, 50, 255},
         low,
         dark,
         {0, 100, 0, 40}},
        {"blend", B_OP_BLEND, B_SOLID_HIGH, {100, 100, 50, 255}, low, dark, {100, 150, 40, 40}},
        {"min", B_OP_MIN, B_SOLID_HIGH, {100, 100, 50, 255}, low, dark, {100, 100, 30, 40}},
        {"max", B_OP_MAX, B_SOLID_HIGH, {100, 100, 50, 255}, low, dark, {100, 200, 50, 40}},
        {"alpha overlay", B_OP_ALPHA, B_SOLID_HIGH, red_half, low, blue, {128, 0, 127, 255}},
        {"alpha overlay keeps the target's alpha",
         B_OP_ALPHA,
         B_SOLID_HIGH,
         red_half,
         low,
         {0, 0, 255, 40},
         {128, 0, 127, 40}},
        {"alpha zero", B_OP_ALPHA, B_SOLID_HIGH, {255, 0, 0, 0}, low, blue, blue},
        {"alpha from the low colour",
         B_OP_ALPHA,
         B_SOLID_LOW,
         high,
         {255, 255, 255, 128},
         kBlack,
         {128, 128, 128, 255}},
        {"constant alpha from the high colour",
         B_OP_ALPHA,
         B_SOLID_LOW,
         {0, 0, 0, 128},
         kWhite,
         kBlack,
         {128, 128, 128, 255},
         B_CONSTANT_ALPHA},
        {"composite over transparent",
         B_OP_ALPHA,
         B_SOLID_HIGH,
         red_half,
         low,
         {0, 0, 255, 0},
         red_half,
         B_PIXEL_ALPHA,
         B_ALPHA_COMPOSITE},
        {"composite over opaque",
         B_OP_ALPHA,
         B_SOLID_HIGH,
         red_half,
         low,
         blue,
         {128, 0, 127, 255},
         B_PIXEL_ALPHA,
         B_ALPHA_COMPOSITE},
        {"composite over translucent",
         B_OP_ALPHA,
         B_SOLID_HIGH,
         red_half,
         low,
         {0, 0, 255, 128},
         {170, 0, 85, 192},
         B_PIXEL_ALPHA,
         B_ALPHA_COMPOSITE},
    };
    for (const ModeCase& test : cases) {
        PixelCanvas canvas(1, 1);
        canvas.Fill(test.destination);
        PainterState& state = canvas.painter.State();
        state.mode = test.mode;
        state.high_color = test.high;
        state.low_color = test.low;
        state.blend_source = test.blend_source;
        state.blend_function = test.blend_function;
        // With inclusive edges this rectangle is the single pixel at 0, 0.
        canvas.painter.FillRect(BRect(0, 0, 0, 0), test.stipple);
        rgb_color result = canvas.At(0, 0);
        EXPECT_EQ(result, test.expected)
            << test.name << ": got " << int(result.red) << ", " << int(result.green) << ", "
            << int(result.blue) << ", " << int(result.alpha);
    }
}

TEST(PainterTest, InvertRectInvertsWhateverTheMode) {
    PixelCanvas canvas(3, 1);
    // Over would paint the high colour, so the expected value below shows that the mode is not
    // consulted.
    canvas.painter.State().mode = B_OP_OVER;
    canvas.painter.InvertRect(BRect(1, 0, 1, 0));
    // Each channel is 255 minus the canvas background of 10, 20, 30, while its alpha of 40 is
    // kept.
    EXPECT_EQ(canvas.At(1, 0), (rgb_color{245, 235, 225, 40}));
    EXPECT_TRUE(canvas.IsBackground(0, 0) && canvas.IsBackground(2, 0));
}

TEST(PainterTest, DrawsBitmapsOneToOne) {
    auto bitmap = MakeCoordinateBitmap(4, 3);
    PixelCanvas canvas(8, 6);
    // Source and destination are both 3 by 3 pixels. The source starts at column 1, so an
    // implementation that copies from the bitmap's first column would fail.
    canvas.painter.DrawBitmap(bitmap.get(), BRect(1, 0, 3, 2), BRect(4, 2, 6, 4));
    for (int32 y = 0; y < 6; y++) {
        for (int32 x = 0; x < 8; x++) {
            if (x >= 4 && x <= 6 && y >= 2 && y <= 4) {
                // Destination column 4 shows source column 1 and row 2 shows row 0, hence the
                // offsets 3 and 2.
                EXPECT_EQ(canvas.At(x, y), (rgb_color{uint8(x - 3), uint8(y - 2), 0, 255}));
            } else {
                EXPECT_TRUE(canvas.IsBackground(x, y)) << x << ", " << y;
            }
        }
    }
}

// The bitmap's first pixel is at the left top of its bounds, which need not be the origin.
TEST(PainterTest, BitmapSourcesAreInTheBitmapsCoordinates) {
    auto bitmap = MakeBitmap(BRect(0, -2, 2, 1), B_RGB32, [](int32 x, int32 y) {
        return rgb_color{uint8(x), uint8(y), 0, 255};
    });
    PixelCanvas canvas(3, 1);
    // The bounds begin at y = -2, so row -1 is the second row stored and its green value is 1.
    canvas.painter.DrawBitmap(bitmap.get(), BRect(0, -1, 2, -1), BRect(0, 0, 2, 0));
    EXPECT_EQ(canvas.At(2, 0), (rgb_color{2, 1, 0, 255}));
}

TEST(PainterTest, SourcePixelsOutsideTheBitmapDrawNothing) {
    auto bitmap = MakeCoordinateBitmap(2, 1);
    PixelCanvas canvas(4, 1);
    // Source columns -1 to 2 map to destination columns 0 to 3, but the bitmap has just columns 0
    // and 1. The mapping must keep to the full source rectangle and not stretch the existing part
    // over the destination.
    canvas.painter.DrawBitmap(bitmap.get(), BRect(-1, 0, 2, 0), BRect(0, 0, 3, 0));
    EXPECT_TRUE(canvas.IsBackground(0, 0));
    EXPECT_EQ(canvas.At(1, 0), (rgb_color{0, 0, 0, 255}));
    EXPECT_EQ(canvas.At(2, 0), (rgb_color{1, 0, 0, 255}));
    EXPECT_TRUE(canvas.IsBackground(3, 0));
}

// Each destination pixel takes the source pixel under its centre.
TEST(PainterTest, ScalesBitmapsToTheNearestPixel) {
    struct ScaleCase {
        int32 source_width;
        int32 destination_width;
        // The source column expected at each destination column, the whole part of (x + 0.5) *
        // source / destination. From 4 to 2, column 0 gives 0.5 * 2 = 1 and column 1 gives 1.5 * 2
        // = 3.
        std::vector<int32> columns;
    };
    const ScaleCase cases[] = {
        {2, 4, {0, 0, 1, 1}}, {4, 2, {1, 3}},    {3, 5, {0, 0, 1, 2, 2}},
        {5, 3, {0, 2, 4}},    {1, 3, {0, 0, 0}},
    };
    for (const ScaleCase& test : cases) {
        // Both bitmap and canvas are square, so one table of columns also serves for the rows.
        auto bitmap = MakeCoordinateBitmap(test.source_width, test.source_width);
        int32 side = test.destination_width;
        PixelCanvas canvas(side, side);
        canvas.painter.DrawBitmap(bitmap.get(), bitmap->Bounds(),
                                  BRect(0, 0, float(side - 1), float(side - 1)));
        for (int32 y = 0; y < side; y++)
            for (int32 x = 0; x < side; x++)
                EXPECT_EQ(canvas.At(x, y), (rgb_color{uint8(test.columns[size_t(x)]),
                                                      uint8(test.columns[size_t(y)]), 0, 255}))
                    << test.source_width << " to " << side << " at " << x << ", " << y;
    }
}

TEST(PainterTest, BitmapModesSkipTheTransparentColour) {
    const rgb_color opaque = {1, 2, 3, 255};
    const rgb_color half = {255, 0, 0, 128};
    rgb_color transparent = B_TRANSPARENT_32_BIT;
    const rgb_color pixels[] = {opaque, transparent, half};
    struct BitmapModeCase {
        const char* name;
        drawing_mode mode;
        // Decides whether the fourth byte of a pixel counts as alpha when blending: it does in
        // B_RGBA32 and is ignored in B_RGB32.
        color_space space;
        std::vector<rgb_color> expected;
    };
    const rgb_color background = PixelCanvas::kBackground;
    // For the half-transparent red over the background 10, 20, 30, the sums are 255 * 128 / 255 +
    // 10 * 127 / 255, about 133, then about 10 and 15. Blending keeps the target's alpha of 40,
    // whereas copy and over store the pixel's own.
    const BitmapModeCase cases[] = {
        {"copy copies everything", B_OP_COPY, B_RGB32, {opaque, transparent, half}},
        {"over skips transparent pixels", B_OP_OVER, B_RGB32, {opaque, background, half}},
        {"alpha blends by the pixel's alpha",
         B_OP_ALPHA,
         B_RGBA32,
         {{1, 2, 3, 40}, background, {133, 10, 15, 40}}},
        {"alpha takes B_RGB32 pixels as opaque",
         B_OP_ALPHA,
         B_RGB32,
         {{1, 2, 3, 40}, background, {255, 0, 0, 40}}},
    };
    for (const BitmapModeCase& test : cases) {
        auto bitmap =
            MakeBitmap(BRect(0, 0, 2, 0), test.space, [&](int32 x, int32) { return pixels[x]; });
        PixelCanvas canvas(3, 1);
        canvas.painter.State().mode = test.mode;
        canvas.painter.DrawBitmap(bitmap.get(), bitmap->Bounds(), bitmap->Bounds());
        for (int32 x = 0; x < 3; x++)
            EXPECT_EQ(canvas.At(x, 0), test.expected[size_t(x)]) << test.name << " at " << x;
    }
}

TEST(PainterTest, BlendsCoverageMasksAtViewCoordinates) {
    // Two rows of three, with a pitch of four: the fourth byte of a row is never read.
    const uint8 coverage[] = {0, 128, 255, 99, 255, 255, 255, 99};
    // Alpha is 0, yet full coverage must give solid red below: outside B_OP_ALPHA the colour's
    // alpha does not count.
    const rgb_color red = {255, 0, 0, 0};
    PixelCanvas canvas(6, 4);
    canvas.Fill({0, 0, 255, 255});
    canvas.painter.State().origin = BPoint(1, 1);
    // The clipping region is in target pixels and is not moved by the origin. It ends at row 1 and
    // so cuts off the mask's second row, which would land on row 2.
    canvas.painter.SetClipping(BRegion(BRect(0, 0, 5, 1)));
    // View position 1, 0 plus the origin 1, 1 puts the mask's first byte on target pixel 2, 1.
    canvas.painter.BlendCoverage(1, 0, coverage, 3, 2, 4, red);
    EXPECT_EQ(canvas.At(2, 1), (rgb_color{0, 0, 255, 255}));
    // Coverage 128 of 255 mixes 128 parts of red with 127 of blue; the target's alpha remains 255.
    EXPECT_EQ(canvas.At(3, 1), (rgb_color{128, 0, 127, 255}));
    EXPECT_EQ(canvas.At(4, 1), (rgb_color{255, 0, 0, 255}));
    for (int32 y = 0; y < 4; y++) {
        for (int32 x = 0; x < 6; x++) {
            if (y != 1 || x < 2 || x > 4) {
                EXPECT_EQ(canvas.At(x, y), (rgb_color{0, 0, 255, 255})) << x << ", " << y;
            }
        }
    }
}

TEST(PainterTest, CoverageInAlphaModeIsScaledByTheColoursAlpha) {
    const uint8 coverage[] = {255, 128};
    PixelCanvas canvas(2, 1);
    canvas.Fill({0, 0, 255, 255});
    canvas.painter.State().mode = B_OP_ALPHA;
    canvas.painter.BlendCoverage(0, 0, coverage, 2, 1, 2, {255, 0, 0, 128});
    EXPECT_EQ(canvas.At(0, 0), (rgb_color{128, 0, 127, 255}));
    // Coverage and alpha multiply: 128 * 128 / 255 is about 64, which leaves 191 of the blue. At
    // full coverage the alpha of 128 applies unchanged.
    EXPECT_EQ(canvas.At(1, 0), (rgb_color{64, 0, 191, 255}));
}

TEST(PainterTest, StateGuardRestoresStateAndClipping) {
    PixelCanvas canvas(4, 4);
    Painter& painter = canvas.painter;
    // Set before the guard exists and smaller than the target, so a guard that merely reset the
    // clipping to the whole target would fail.
    painter.SetClipping(BRegion(BRect(0, 0, 1, 1)));
    {
        // The guard has to be a named object, so that it lives until the closing brace and
        // restores the painter there, after the changes below.
        PainterStateGuard guard(painter);
        painter.State().high_color = kWhite;
        painter.State().mode = B_OP_INVERT;
        painter.State().origin = BPoint(2, 2);
        painter.SetClipping(BRegion(BRect(0, 0, 3, 3)));
    }
    EXPECT_EQ(painter.State().high_color, PixelCanvas::kHigh);
    EXPECT_EQ(painter.State().mode, B_OP_COPY);
    EXPECT_EQ(painter.State().origin, B_ORIGIN);
    EXPECT_EQ(painter.Clipping(), BRegion(BRect(0, 0, 1, 1)));
}

TEST(PainterTest, ClippingStaysInsideTheTarget) {
    PixelCanvas canvas(4, 3);
    canvas.painter.SetClipping(BRegion(BRect(-10, 1, 10, 20)));
    // The region is cut to the 4 by 3 target: columns -10 to 10 become 0 to 3 and rows 1 to 20
    // become 1 to 2.
    EXPECT_EQ(canvas.painter.Clipping().FrameInt(), (clipping_rect{0, 1, 3, 2}));
    // Drops the region set before and opens the whole target again, row 0 included.
    canvas.painter.ClipToTarget();
    EXPECT_EQ(canvas.painter.Clipping().FrameInt(), (clipping_rect{0, 0, 3, 2}));
}

TEST(PainterTest, AnEmptyTargetDrawsNothing) {
    // This bitmap has pixels, but not 32-bit ones, so it must be refused as a target just like a
    // null bitmap.
    BBitmap eight_bits(BRect(0, 0, 3, 3), B_CMAP8);
    EXPECT_FALSE(PainterTarget(&eight_bits).IsValid());
    EXPECT_FALSE(PainterTarget(nullptr).IsValid());
    Painter painter;
    EXPECT_EQ(painter.Clipping().CountRects(), 0);
    // There is no canvas to inspect, so this loop passes as long as each primitive, the huge and
    // NaN ones included, returns without crashing.
    for (const Primitive& primitive : Primitives())
        primitive.draw(painter);
}

} // namespace
