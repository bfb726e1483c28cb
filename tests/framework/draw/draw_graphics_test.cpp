/*
 * Exercises Plix::Graphics, the drawing context that holds a destination image, a clip in
 * destination coordinates, a translation, a colour, a font and a stack of saved states. It
 * forwards each draw to the image only after translating it, clipping it and dropping what cannot
 * show. RecordingImage logs each call it receives as a string, so the tests compare those strings;
 * FixedFont logs text runs the same way for the layout tests. The checks cover clip and state
 * handling, fills, outlines, lines, image parts, scaled and matrix draws, tiled boxes, and tagged
 * and wrapped text. They also cover inputs at the edges of the int range, which must never reach
 * the image.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

#include "framework/draw/graphics.h"
#include "tests/framework/widgets/widget_test_support.h"

namespace {

using widget_test::FixedFont;
using widget_test::Log;
using widget_test::R;
using widget_test::RecordingImage;

// The translation applies to rectangles given to SetClipRect and ClipRect, and both results are
// intersected with the image, so (-20,-20,200,200) moved by (10,5) still covers the whole 100 x 50
// image. ClipRect only narrows the current clip, while SetClipRect starts again from the image
// bounds. So (0,0,500,500) becomes (10,5) to the image's far corner, which is 90 x 45. Without an
// image, the context draws into the shared placeholder with an empty clip.
TEST(DrawGraphics, ClipFollowsTranslationAndOnlyShrinks) {
    RecordingImage dest(100, 50);
    Plix::Graphics g(&dest);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 50));
    g.Translate(10, 5);
    g.SetClipRect(-20, -20, 200, 200);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 50));
    g.ClipRect(0, 0, 30, 30);
    EXPECT_EQ(g.mClipRect, Rect(10, 5, 30, 30));
    g.ClipRect(-10, -5, 200, 200);  // cannot grow back
    EXPECT_EQ(g.mClipRect, Rect(10, 5, 30, 30));
    g.SetClipRect(0, 0, 500, 500);  // can
    EXPECT_EQ(g.mClipRect, Rect(10, 5, 90, 45));

    Plix::Graphics none(nullptr);
    EXPECT_EQ(none.mDestImage, &Plix::PlaceholderImage());
    EXPECT_EQ(none.mClipRect, Rect());
}

// PushState saves the clip, colour, translation, font and destination image, and PopState restores
// each of them. With nothing saved, PopState changes nothing. A copy takes the current values but
// an empty stack, so popping it keeps the pushed clip. Create returns a new heap context with the
// same state, owned by the caller.
TEST(DrawGraphics, PushPopRestoresAndCopiesDoNotTakeTheStack) {
    RecordingImage dest(100, 100);
    RecordingImage other(10, 10);
    FixedFont font;
    Plix::Graphics g(&dest);
    g.PopState();  // nothing saved: no change
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));

    g.PushState();
    g.ClipRect(5, 5, 10, 10);
    g.SetColor(Color(255, 0, 0));
    g.Translate(3, 4);
    g.SetFont(&font);
    g.mDestImage = &other;

    Plix::Graphics copy(g);  // state copied, stack not
    EXPECT_EQ(copy.mClipRect, Rect(5, 5, 10, 10));
    EXPECT_EQ(copy.GetColor(), Color(255, 0, 0));
    EXPECT_EQ(copy.GetFont(), &font);
    EXPECT_EQ(copy.mTransX, 3);
    copy.PopState();
    EXPECT_EQ(copy.mClipRect, Rect(5, 5, 10, 10));

    g.PopState();
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
    EXPECT_EQ(g.GetColor(), Color::Black);
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.GetFont(), nullptr);
    EXPECT_EQ(g.mDestImage, &dest);

    std::unique_ptr<Plix::Graphics> heap(copy.Create());
    EXPECT_EQ(heap->mClipRect, Rect(5, 5, 10, 10));
}

// A colour with zero alpha is dropped before any call, in normal and additive modes alike. The
// fill moved to x 95 is cut by the right edge to width 5. An outline covers w + 1 by h + 1 pixels.
// One that lies wholly inside reaches the image as a single DrawRect, while one that crosses the
// clip is sent as four clipped fills: top, bottom, left and right.
TEST(DrawGraphics, FillsAndOutlinesAreTranslatedClippedAndSkippedWhenTransparent) {
    RecordingImage dest(100, 100);
    Plix::Graphics g(&dest);
    g.SetDrawMode(DrawModeAdditive);
    g.SetColor(Color(255, 0, 0, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    EXPECT_TRUE(dest.calls.empty()) << "alpha 0 draws nothing, in either mode";

    g.SetColor(Color(1, 2, 3));
    g.Translate(90, 0);
    g.FillRect(5, 5, 20, 20);
    g.Translate(-90, 0);
    g.DrawRect(0, 0, 9, 9);
    g.DrawRect(-1, 0, 9, 9);
    EXPECT_EQ(dest.calls, (Log{
                              "FillRect 95,5,5,20 a255 m1",
                              "DrawRect 0,0,9,9",
                              "FillRect 0,0,9,1 a255 m1",
                              "FillRect 0,9,9,1 a255 m1",
                              "FillRect 0,1,0,8 a255 m1",  // the left edge at x = -1 is clipped away
                              "FillRect 8,1,1,8 a255 m1",
                          }));
}

// The clip's last column and row are 99, so an end at x 150 becomes 99. A line wholly outside
// draws nothing, and a line given end-first has its endpoints swapped.
TEST(DrawGraphics, LinesAreClippedToTheLastPixelInside) {
    struct Case {
        int x1, y1, x2, y2;
        const char* expected;  // nullptr: not drawn
    };
    const Case cases[] = {
        {-10, 5, 10, 5, "DrawLine 0,5-10,5"},
        {50, 5, 150, 5, "DrawLine 50,5-99,5"},
        {200, 0, 300, 0, nullptr},
        {10, 20, 5, 2, "DrawLine 5,2-10,20"},  // endpoints ordered
        {5, -10, 5, 200, "DrawLine 5,0-5,99"},
    };
    for (const Case& c : cases) {
        RecordingImage dest(100, 100);
        Plix::Graphics g(&dest);
        g.DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(dest.calls, c.expected ? Log{c.expected} : Log{}) << c.x1 << "," << c.y1;
    }
}

// A 20 x 20 image at (-5,-5) keeps only its lower-right 15 x 15, drawn at (0,0). A source part
// must lie within its image, so (10,0,20,5) on a 25-wide image is refused outright, while the part
// at x 90 is cut by the clip to 10 columns. Colorizing adds the tint flag, and DrawImageSized
// becomes a stretch over the whole source. The fast-stretch flag shows on the unmirrored stretch;
// the mirrored draw goes to its own call.
TEST(DrawGraphics, ImageDrawsClipTheSourceAndChooseTheTint) {
    RecordingImage dest(100, 100);
    RecordingImage src(20, 20, "src");
    RecordingImage wide(25, 10, "wide");
    Plix::Graphics g(&dest);
    g.SetColor(Color(255, 0, 0));

    g.DrawImage(src, -5, -5);
    g.DrawImage(src, 100, 0);  // wholly outside: not called
    g.DrawImagePart(wide, 0, 0, Rect(10, 0, 20, 5));  // leaves the image: nothing
    g.DrawImagePart(wide, 90, 0, Rect(10, 0, 15, 5));
    g.SetColorizeImages(true);
    g.DrawImage(src, 0, 0);
    g.SetColorizeImages(false);
    g.DrawImageSized(src, 1, 2, 40, 40);
    g.SetFastStretch(true);
    g.DrawImageStretchedMirror(src, Rect(1, 1, 5, 5), Rect(0, 0, 20, 20), true);
    g.DrawImageStretchedMirror(src, Rect(1, 1, 5, 5), Rect(0, 0, 20, 20), false);
    EXPECT_EQ(dest.calls, (Log{
                              "DrawImage src at 0,0 src 5,5,15,15",
                              "DrawImage wide at 90,0 src 10,0,10,5",
                              "DrawImage src at 0,0 src 0,0,20,20 tinted",
                              "DrawImageStretched src dest 1,2,40,40 src 0,0,20,20 clip 0,0,100,100",
                              "DrawImageStretchedMirrored src dest 1,1,5,5 src 0,0,20,20",
                              "DrawImageStretched src dest 1,1,5,5 src 0,0,20,20 clip 0,0,100,100 fast",
                          }));
}

// Positions scale about the origin. With scale 2 and origin (100,100), x 110 becomes 100 + 10 x 2
// = 120, y 90 becomes 80, and the 5 x 3 part grows to 10 x 6. With scale 1.5, the point 3 lands on
// 4 and the 5-pixel size becomes 8. The scaled part is sent as a stretched draw over the unchanged
// source.
TEST(DrawGraphics, ScaledPartsBecomeStretchedDraws) {
    struct Case {
        float scale, originX, originY;
        int x, y, w, h;
        const char* dest;
    };
    const Case cases[] = {
        {2.0f, 100, 100, 110, 90, 5, 3, "120,80,10,6"},
        {1.5f, 0, 0, 3, 3, 5, 5, "4,4,8,8"},
    };
    for (const Case& c : cases) {
        RecordingImage dest(200, 200);
        RecordingImage src(10, 10, "src");
        Plix::Graphics g(&dest);
        g.mScaleX = g.mScaleY = c.scale;
        g.mScaleOrigX = c.originX;
        g.mScaleOrigY = c.originY;
        g.DrawImagePart(src, c.x, c.y, Rect(0, 0, c.w, c.h));
        ASSERT_EQ(dest.calls.size(), 1u);
        EXPECT_EQ(dest.calls[0], std::string("DrawImageStretched src dest ") + c.dest + " src 0,0," +
                                     std::to_string(c.w) + "," + std::to_string(c.h) + " clip 0,0,200,200");
    }
}

// The matrix call receives the given position 4.5,6 with no translation added. As a side effect,
// the fractional translation is truncated toward zero: 2.5 becomes 2 and -1.5 becomes -1. The
// linear-blend flag and the second image appear as "linear masked".
TEST(DrawGraphics, MatrixDrawIgnoresAndTruncatesTheTranslation) {
    RecordingImage dest(100, 100);
    RecordingImage src(8, 8, "src");
    RecordingImage mask(8, 8, "mask");
    Plix::Graphics g(&dest);
    g.mTransX = 2.5f;
    g.mTransY = -1.5f;
    g.SetLinearBlend(true);
    g.mSecondImage = &mask;
    g.DrawImageMatrix(src, Plix::Matrix3x3(), Rect(0, 0, 8, 8), 4.5f, 6);
    EXPECT_EQ(dest.calls, Log{"DrawImageMatrix src at 4.5,6 src 0,0,8,8 clip 0,0,100,100 linear masked"});
    EXPECT_EQ(g.mTransX, 2.0f);
    EXPECT_EQ(g.mTransY, -1.0f);
}

// The 30 x 30 source is cut into a 3 x 3 grid of 10-pixel pieces. For a 100 x 40 box, the 80-pixel
// top and bottom spans take 8 edge tiles each, the 20-pixel sides take 2 each, and the centre
// takes 8 x 2 = 16. Each call is keyed by the text after its last " src ".
TEST(DrawGraphics, TiledBoxDrawsCornersOnceAndRepeatsEdgesAndCentre) {
    RecordingImage dest(200, 200);
    RecordingImage src(30, 30, "src");
    Plix::Graphics g(&dest);
    g.DrawTiledBox(Rect(0, 0, 100, 40), src);
    std::map<std::string, int> pieces;  // by source rectangle
    for (const std::string& call : dest.calls) {
        ++pieces[call.substr(call.rfind(" src ") + 5)];
    }
    EXPECT_EQ(pieces, (std::map<std::string, int>{
                          {"0,0,10,10", 1}, {"20,0,10,10", 1}, {"0,20,10,10", 1}, {"20,20,10,10", 1},
                          {"10,0,10,10", 8}, {"10,20,10,10", 8},   // top and bottom
                          {"0,10,10,10", 2}, {"20,10,10,10", 2},   // left and right
                          {"10,10,10,10", 16},                     // centre
                      }));
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 200, 200)) << "the box leaves the context as it was";

    // A 2-pixel source leaves the corners empty and a 2 x 2 middle, which tiles the 6 x 6 box 3 x
    // 3 = 9 times.
    dest.calls.clear();
    RecordingImage tiny(2, 2, "tiny");
    g.DrawTiledBox(Rect(0, 0, 6, 6), tiny);
    for (const std::string& call : dest.calls) {
        EXPECT_NE(call.find("src 0,0,2,2"), std::string::npos) << call;  // zero corners, 2 x 2 middle
    }
    EXPECT_EQ(dest.calls.size(), 9u);
}

// A line's clipped endpoints stay inside the clip when the first axis's clip leaves a fractional coordinate,
// or a fractional translation does, between the last pixel and the clip's edge.
TEST(DrawGraphics, ClippedLinesNeverLeaveTheClip) {
    struct Case {
        Rect clip;
        float transX;
        int x1, y1, x2, y2;
        const char* expected;  // nullptr: not drawn
    };
    const Case cases[] = {
        // x clipped to (3, 10.5)-(14, 16.8): the segment is below the last row, 10; not (3, 10.5)-(2.1, 10).
        {Rect(3, 2, 12, 9), 0, -17, -1, 23, 22, nullptr},
        {Rect(0, 0, 10, 10), 0.5f, 0, 5, 9, 5, "DrawLine 0.5,5-9,5"},
        {Rect(0, 0, 10, 10), 0.5f, 9, 0, 9, 9, nullptr},  // x = 9.5, right of the last column
    };
    // The clip is written straight to mClipRect, bypassing SetClipRect, and the translation may be
    // fractional. In the second case the line starts at x 0.5, and its end at 9.5 is pulled back
    // to the last column, 9.
    for (const Case& c : cases) {
        RecordingImage dest(100, 100);
        Plix::Graphics g(&dest);
        g.mClipRect = c.clip;
        g.mTransX = c.transX;
        g.DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(dest.calls, c.expected ? Log{c.expected} : Log{}) << c.x1 << "," << c.y1;
    }
}

// An outline of negative size reaches up or left of its origin; it must not be handed to the image whole.
TEST(DrawGraphics, OutlinesOfNegativeSizeAreClippedPieceByPiece) {
    RecordingImage dest(100, 100);
    Plix::Graphics g(&dest);
    // Even with zero width and height -1, the outline still goes out as four fills. The top
    // becomes 1 x 1 at the origin, and the two sides have no size. Each piece uses the context's
    // default mode, logged as m0.
    g.DrawRect(0, 0, 0, -1);
    EXPECT_EQ(dest.calls, (Log{
                              "FillRect 0,0,1,1 a255 m0",
                              "FillRect 0,0,1,0 a255 m0",  // row -1 clipped away
                              "FillRect 0,0,0,0 a255 m0",
                              "FillRect 0,0,0,0 a255 m0",
                          }));
    dest.calls.clear();
    // With a negative width or height, and the rest inside the image, the outline still never
    // reaches the image as a DrawRect.
    g.DrawRect(5, 5, -3, 4);
    g.DrawRect(5, 5, 4, -3);
    for (const std::string& call : dest.calls) {
        EXPECT_EQ(call.rfind("FillRect", 0), 0u) << call;
    }
}

// Frame rectangles from animation data can be anything: a source that is empty or leaves the image must never
// reach a renderer, by any of the part or stretched draws, scaled or not.
TEST(DrawGraphics, SourceRectanglesOutsideTheImageDrawNothing) {
    // The last three rectangles carry int extremes, where adding origin and size in int would
    // overflow. Each bad source is tried unscaled and at scale 2 through all four part and
    // stretched draws.
    const Rect hostile[] = {
        {-1, 0, 5, 5}, {0, -1, 5, 5},      // negative origin
        {16, 0, 5, 5}, {0, 8, 5, 3},        // past the right or bottom edge
        {0, 0, 0, 5}, {0, 0, 5, -2},        // empty
        {2147483647, 0, 1, 1}, {-2147483647 - 1, 0, 5, 5}, {3, 3, 2147483647, 1},
    };
    RecordingImage src(20, 10, "src");
    for (const Rect& s : hostile) {
        for (float scale : {1.0f, 2.0f}) {
            RecordingImage dest(100, 100);
            Plix::Graphics g(&dest);
            g.mScaleX = g.mScaleY = scale;
            g.DrawImagePart(src, 5, 5, s);
            g.DrawImageStretched(src, Rect(0, 0, 50, 50), s);
            g.DrawImageStretchedMirror(src, Rect(0, 0, 50, 50), s, true);
            g.DrawImageStretchedMirror(src, Rect(0, 0, 50, 50), s, false);
            EXPECT_EQ(dest.calls, Log{}) << R(s) << " scale " << scale;
        }
    }

    // These boundary cases must still draw: a part ending exactly at (20,10), and a stretch of the
    // whole source. A 0 x 0 image draws nothing at any size.
    RecordingImage dest(100, 100);
    Plix::Graphics g(&dest);
    RecordingImage empty(0, 0, "empty");
    g.DrawImageSized(empty, 0, 0, 10, 10);
    g.DrawImagePart(src, 0, 0, Rect(15, 5, 5, 5));  // touching both far edges is still inside
    g.DrawImageStretched(src, Rect(0, 0, 8, 8), Rect(0, 0, 20, 10));
    EXPECT_EQ(dest.calls, (Log{
                              "DrawImage src at 0,0 src 15,5,5,5",
                              "DrawImageStretched src dest 0,0,8,8 src 0,0,20,10 clip 0,0,100,100",
                          }));
}

// The second matrix is the identity both in a new context and in a copy.
TEST(DrawGraphics, TheMaskMatrixStartsAsTheIdentity) {
    RecordingImage dest(10, 10);
    Plix::Graphics g(&dest);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(g.mSecondMatrix.m[r][c], r == c ? 1.0f : 0.0f);
        }
    }
    EXPECT_EQ(Plix::Graphics(g).mSecondMatrix.m[0][0], 1.0f) << "a copy starts with the identity too";
}

// Text layout: runs with colour tags and wrapped paragraphs, on a font whose characters are 10 pixels wide.
class DrawGraphicsText : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the log exists before the font that writes to
    // it, and the image before the context that draws into it. The colour's alpha of 200 lets the
    // tests see that tags replace only red, green and blue.
    DrawGraphicsText() : font(&log), g(&dest) {
        g.SetFont(&font);
        g.SetColor(Color(10, 20, 30, 200));
    }
    Log log;
    RecordingImage dest{400, 400};
    FixedFont font;
    Plix::Graphics g;
};

// The tag is not measured, so "red" is 30 wide, and the run before the tag is logged empty. In the
// cases below, the width is 10 pixels for each character drawn rather than taken as a tag, and the
// empty string is 0. With tag handling switched off, all 9 characters of "^FF0000^x" are measured,
// giving 90. In the last string, ^oldclr^ returns to the colour set before the call, 1,2,3, and a
// tag with non-hex digits gives black. Each run starts 10 pixels after the previous one.
TEST_F(DrawGraphicsText, TagsSwitchColourAndAreNotMeasured) {
    EXPECT_EQ(g.DrawTaggedString(u"^FF0000^red", 0, 10, 0, -1, true), 30);
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 200)) << "keeps the alpha, stays set";
    EXPECT_EQ(log, (Log{"text '' at 0,10 rgb 10,20,30", "text 'red' at 0,10 rgb 255,0,0"}));

    struct Case {
        std::u16string text;
        int width;
    };
    const Case cases[] = {
        {u"a^^b", 30}, {u"abc^12", 30}, {u"^FF0000Zx", 10}, {u"^oXXXXX^x", 10}, {u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.DrawTaggedString(c.text, 0, 0, 0, -1, false), c.width);
    }
    g.mWriteColoredString = false;
    EXPECT_EQ(g.DrawTaggedString(u"^FF0000^x", 0, 0, 0, -1, false), 90);
    g.mWriteColoredString = true;

    log.clear();
    g.SetColor(Color(1, 2, 3));
    g.DrawTaggedString(u"^00FF00^a^oldclr^b^GG0000^c", 0, 0, 0, -1, true);
    EXPECT_EQ(log[1], "text 'a' at 0,0 rgb 0,255,0");
    EXPECT_EQ(log[2], "text 'b' at 10,0 rgb 1,2,3");
    EXPECT_EQ(log[3], "text 'c' at 20,0 rgb 0,0,0");
}

// The fourth argument is the box width and the fifth the justification: 0 centres and 1 aligns
// right. Centring divides in int, so the box narrower than the text gives -10.
TEST_F(DrawGraphicsText, JustificationMovesTheRun) {
    g.DrawTaggedString(u"abc", 0, 0, 100, 0, true);  // centre: (100 - 30) / 2
    g.DrawTaggedString(u"abc", 0, 0, 10, 0, true);   // (10 - 30) / 2 toward zero
    g.DrawTaggedString(u"abc", 0, 0, 100, 1, true);  // right
    EXPECT_EQ(log, (Log{"text 'abc' at 35,0 rgb 10,20,30", "text 'abc' at -10,0 rgb 10,20,30",
                        "text 'abc' at 70,0 rgb 10,20,30"}));
}

// Lines step down by the spacing of 12 from the ascent of 8, and the height adds the descent of 2.
// Spaces inside a line and after a line feed are kept, and the measured height equals the drawn
// one.
TEST_F(DrawGraphicsText, WrapsAtSpacesAndLineFeedsAndMeasuresTheSame) {
    // 50 fits "aaa b" but not "aaa bb".
    const int height = g.DrawWrappedText(Rect(0, 0, 50, 0), u"aaa bbb", 12);
    EXPECT_EQ(log, (Log{"text 'aaa' at 0,8 rgb 10,20,30", "text 'bbb' at 0,20 rgb 10,20,30"}));
    EXPECT_EQ(height, 8 + 12 + 2);  // ascent, one more line, descent
    EXPECT_EQ(g.MeasureWrappedText(50, u"aaa bbb", 12), height);

    log.clear();
    g.DrawWrappedText(Rect(0, 0, 50, 0), u"aa  b\n  c", 12);
    EXPECT_EQ(log, (Log{"text 'aa  b' at 0,8 rgb 10,20,30", "text '  c' at 0,20 rgb 10,20,30"}));

    log.clear();
    g.DrawWrappedText(Rect(0, 0, 25, 0), u"aaaaa W", 12);  // a word wider than the box breaks inside it
    EXPECT_EQ(log.front(), "text 'aa' at 0,8 rgb 10,20,30");

    // A trailing line feed starts one more, empty, line, so the height is 8 + 12 + 12 + 2 with one
    // spacing taken off again, giving 22, and lastLine receives 0. The empty string loses that
    // spacing too: 8 + 2 - 12 = -2.
    int lastLine = 0;
    EXPECT_EQ(g.DrawWrappedText(Rect(0, 0, 50, 0), u"a\n", 12, -1, nullptr, -1, &lastLine), 8 + 12 + 12 + 2 - 12);
    EXPECT_EQ(lastLine, 0);
    EXPECT_EQ(g.MeasureWrappedText(50, u"", 12), 8 + 2 - 12);

    g.SetColor(Color(1, 1, 1));
    g.DrawWrappedText(Rect(0, 0, 500, 0), u"^FF0000^x", 12);
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1)) << "the colour is restored after a paragraph";
}

// Positions, sizes and spacings from description files may be anything an int holds, and translations add up:
// what would leave the int range is held to it (nothing overflows or converts out of range; the sanitizer tree
// runs this too).
TEST_F(DrawGraphicsText, FarPositionsSizesAndSpacingsAreHeldToTheIntRange) {
    constexpr int kMax = INT32_MAX;
    constexpr int kMin = INT32_MIN;
    const int values[] = {kMax, kMin, kMax - 1, kMin + 1, 1 << 30, -(1 << 30)};
    // Each value serves as position, size, spacing and translation. Translating twice goes past
    // the int range as a float, so every later draw must hold its coordinates within int. The loop
    // passes if nothing fails or overflows.
    for (const int v : values) {
        SCOPED_TRACE(v);
        Plix::Graphics far(&dest);
        FixedFont quiet;  // draws without logging: the log adds the translation up in int
        far.SetFont(&quiet);
        far.SetColor(Color(1, 2, 3));
        far.Translate(v, v);
        far.Translate(v, v);  // twice: beyond the int range as a float
        far.FillRect(v, v, v, v);
        far.DrawRect(v, v, v, v);
        far.DrawRect(0, 0, kMax, kMax);
        far.SetClipRect(v, v, kMax, kMax);
        far.ClipRect(v, 0, v, kMax);
        far.DrawTaggedString(u"abc", v, v, v, 0, true);
        far.DrawTaggedString(u"abc", v, v, v, 1, true, v, v);
        far.DrawWrappedText(Rect(v, v, v, v), u"aaa bbb\nccc", v);
        far.DrawWrappedText(Rect(v, v, v, v), u"aaa bbb\nccc", -1, 0, nullptr, -1, nullptr);
        far.DrawWrappedTextAt(u"a b c d e f", v, v, 10, v, 1);

        // This context has no translation, so the logging font can be used here. Widths and line
        // counts come back through maxWidth and lastLine.
        Plix::Graphics near(&dest);
        near.SetFont(&font);
        int maxWidth = 0;
        int lastLine = v;
        near.DrawWrappedText(Rect(0, 0, v, 0), u"a b\nc\n\nd", v, -1, &maxWidth, -1, &lastLine);
        near.MeasureWrappedText(v, u"aaa bbb ccc", v, &maxWidth);
        // Four lines of the largest spacing: the height is held, not wrapped round.
        if (v == kMax) {
            EXPECT_EQ(near.MeasureWrappedText(500, u"a\nb\nc\nd", v), kMax);
        }
    }
}

}  // namespace
