/*
 * These tests drive the 3-D drawing layer through RecordingD3D, whose recording GL device logs
 * every draw, and then check the logged vertices, primitive types, colours and bound textures.
 * They cover flat rectangles and lines, polygon clipping down to single ClipAgainstPlane calls,
 * images split across texture cells, stretched, mirrored and rotated blits, batching of textured
 * triangles, and a scene that fails to begin. The last test attaches a DDImage to a 3-D screen
 * display and confirms that its draws reach the device and never touch the screen's memory
 * surface.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/d3d/clip_vertex_list.h"
#include "rasterizer/raster_vertex.h"
#include "tests/graphics/d3d/d3d_test_support.h"
#include "tests/graphics/display/dd_image_test_support.h"

namespace {

using d3dtest::Fill;
using d3dtest::RecordingD3D;
using Plix::MemoryImage;
using Plix::TexturedVertex;

// Compares only the position; every other vertex field is left unchecked.
void ExpectXY(const TexturedVertex& v, float x, float y) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

// Builds a vertex at (x, y) with 0 and 1 as its next two members and the colour as its fifth; the
// trailing members are zero.
TexturedVertex At(float x, float y, uint32_t color = 0xFFFFFFFFu) { return {x, y, 0, 1, color, 0, 0, 0}; }

TEST(D3DDraw, FillRectAndLineVertices) {
    RecordingD3D r;
    // The corners sit half a pixel up and left of the rectangle's edges: x runs from 10 - 0.5 to
    // 10 + 5 - 0.5 = 14.5 and y from 19.5 to 22.5. The strip order is left-top, left-bottom,
    // right-top, right-bottom, and Color(255, 0, 0, 128) packs as alpha in the top byte followed
    // by red.
    r.d3d.FillRect(Rect(10, 20, 5, 3), Color(255, 0, 0, 128), 0);
    ASSERT_EQ(r.device.draws.size(), 1u);
    const auto strip = r.device.draws[0].tex1();
    EXPECT_EQ(r.device.draws[0].primitive, plat::kPrimTriangleStrip);
    ASSERT_EQ(strip.size(), 4u);
    ExpectXY(strip[0], 9.5f, 19.5f);
    ExpectXY(strip[1], 9.5f, 22.5f);
    ExpectXY(strip[2], 14.5f, 19.5f);
    ExpectXY(strip[3], 14.5f, 22.5f);
    EXPECT_EQ(strip[0].diffuse, 0x80FF0000u);
    // A flat fill binds no texture on stage 0.
    EXPECT_EQ(r.device.draws[0].texture0, 0u);

    // Draw mode 1 records three vertices: the two endpoints, then one more half a pixel past the
    // end in both x and y.
    r.d3d.DrawLine(0, 0, 10, 0, Color::White, 1);
    ASSERT_EQ(r.device.draws.size(), 2u);
    const auto line = r.device.draws[1].tex1();
    EXPECT_EQ(r.device.draws[1].primitive, plat::kPrimLineStrip);
    ASSERT_EQ(line.size(), 3u);
    ExpectXY(line[0], 0, 0);
    ExpectXY(line[1], 10, 0);
    ExpectXY(line[2], 10.5f, 0.5f);
    EXPECT_EQ(r.device.renderStates[plat::kRsDestBlend], plat::kBlendOne);  // additive
}

TEST(D3DDraw, PolygonsAndClipping) {
    RecordingD3D r;
    const int two[] = {0, 0, 5, 5};
    // With only two points there is no polygon, so nothing is recorded.
    r.d3d.FillPolygon(two, 2, nullptr, Color::White, 0, 0, 0);
    EXPECT_TRUE(r.device.draws.empty());

    const int tri[] = {2, 2, 8, 2, 2, 8};
    const Rect all(0, 0, 20, 20);
    // Passing 1, 1 as the last two arguments moves the first point (2, 2) to (3, 3).
    r.d3d.FillPolygon(tri, 3, nullptr, Color::White, 0, 1, 1);
    r.d3d.FillPolygon(tri, 3, &all, Color::White, 0, 1, 1);
    ASSERT_EQ(r.device.draws.size(), 2u);
    EXPECT_EQ(r.device.draws[0].bytes, r.device.draws[1].bytes);  // a containing clip changes nothing
    ExpectXY(r.device.draws[0].tex1()[0], 3, 3);

    // A square crossing the clip's right edge is cut on x = clip.x + width.
    const int square[] = {0, 0, 0, 4, 10, 4, 10, 0};
    const Rect left(0, 0, 6, 10);
    // The clip's right edge is 0 + 6, so the square's points at x = 10 are replaced by crossings
    // at x = 6.
    r.d3d.FillPolygon(square, 4, &left, Color::White, 0, 0, 0);
    ASSERT_EQ(r.device.draws.size(), 3u);
    float maxX = 0.0f;
    for (const TexturedVertex& v : r.device.draws[2].tex1()) {
        maxX = std::max(maxX, v.x);
    }
    EXPECT_FLOAT_EQ(maxX, 6.0f);

    // On the edges: a vertex exactly on the right edge is outside (cut again there), one on the left inside.
    Plix::ClipVertexList<TexturedVertex> list;
    list.Append(At(0, 0));
    list.Append(At(6, 0));
    list.Append(At(0, 6));
    // The triangle's vertex (6, 0) lies on the plane x = 6 and counts as outside. Both edges
    // touching it are cut there, which gives (0,0), (6,0), (6,0), (0,6): four vertices.
    Plix::ClipAgainstPlane(list, 0, 6.0f, false);
    EXPECT_EQ(list.Size(), 4u);
    // Against x = 0 with true, the points lying on x = 0 stay inside, so nothing is cut and the
    // count stays four.
    Plix::ClipAgainstPlane(list, 0, 0.0f, true);
    EXPECT_EQ(list.Size(), 4u);
}

TEST(D3DDraw, CrossingColourIsInterpolatedPerChannel) {
    // Each channel is interpolated on its own: alpha goes from 0xFF to 0x00, and at 0.5 that is
    // 127.5, which becomes 0x7F. Blue is 0xFF at both ends and stays 0xFF.
    const TexturedVertex mid = Plix::LerpVertex(At(0, 0, 0xFF0000FFu), At(10, 0, 0x000000FFu), 0.5f);
    EXPECT_EQ(mid.diffuse, 0x7F0000FFu);
    EXPECT_FLOAT_EQ(mid.x, 5.0f);
    // Vertex lists outgrow their inline room without losing vertices.
    Plix::ClipVertexList<TexturedVertex> list;
    for (int i = 0; i < 250; ++i) {
        list.Append(At(static_cast<float>(i), 0));
    }
    ASSERT_EQ(list.Size(), 250u);
    EXPECT_FLOAT_EQ(list[249].x, 249.0f);
    EXPECT_FLOAT_EQ(list[0].x, 0.0f);
}

TEST(D3DDraw, PiecesOfATwoCellImage) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    // The low byte of every pixel holds its column, so texels can be told apart by x.
    Fill(image, 300, 200, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x); });
    // 300 columns become two cells: 256 columns, then a 44-column remainder in a 64-texel-wide
    // texture. Both cells use textures 256 rows tall for the 200 rows, which is why v at the
    // bottom is 200/256.
    r.d3d.Blt(image, 0, 0, Rect(0, 0, 300, 200), Color::White, 0, false);
    ASSERT_EQ(r.device.draws.size(), 2u);
    const auto a = r.device.draws[0].tex1(), b = r.device.draws[1].tex1();
    ExpectXY(a[0], -0.5f, -0.5f);
    ExpectXY(a[3], 255.5f, 199.5f);
    EXPECT_FLOAT_EQ(a[0].u, 0.0f);
    EXPECT_FLOAT_EQ(a[3].u, 1.0f);
    EXPECT_FLOAT_EQ(a[3].v, 200.0f / 256.0f);
    // The second cell starts where the first one ends (256 - 0.5), and its right edge at 300 - 0.5
    // maps to u = 44/64.
    ExpectXY(b[0], 255.5f, -0.5f);
    ExpectXY(b[3], 299.5f, 199.5f);
    EXPECT_FLOAT_EQ(b[3].u, 44.0f / 64.0f);
    EXPECT_NE(r.device.draws[0].texture0, r.device.draws[1].texture0);
    // Each cell draws with its own texture from the image's texture set, and the second draw uses
    // cell 1.
    EXPECT_EQ(r.device.draws[1].texture0, image.mTextureSet->mCells[1].texture);
}

TEST(D3DDraw, MatrixBlitsPlaceTheSourceAsTheirMatrices) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    Fill(image, 10, 10, [](int, int) { return 0xFF00FF00u; });
    // The clip spans -8 to 64 on both axes.
    const Rect src(0, 0, 10, 10), clip(-8, -8, 72, 72);

    // Mirrored stretch into {0, 0, 20, 10}: local x 0 lands on 20, local x 10 on 0 (before the half pixel).
    r.d3d.BltStretched(image, Rect(0, 0, 20, 10), src, clip, Color::White, 0, false, true);
    ASSERT_EQ(r.device.draws.size(), 1u);
    const auto m = r.device.draws[0].tex1();
    ExpectXY(m[0], 19.5f, -0.5f);  // c0: local (0, 0)
    ExpectXY(m[2], -0.5f, -0.5f);  // c2: local (10, 0)

    // Rotation by 0 about any centre is the plain float-position blit.
    r.device.clearLog();
    // With angle 0.0, the centre (17, -9) has no effect and the vertex bytes match BltF's exactly.
    // The first corner is (3.25 - 0.5, 4.5 - 0.5).
    r.d3d.BltRotated(image, 3.25f, 4.5f, clip, Color::White, 0, 0.0, 17.0f, -9.0f, src);
    r.d3d.BltF(image, 3.25f, 4.5f, src, clip, Color::White, 0);
    ASSERT_EQ(r.device.draws.size(), 2u);
    EXPECT_EQ(r.device.draws[0].bytes, r.device.draws[1].bytes);
    ExpectXY(r.device.draws[1].tex1()[0], 2.75f, 4.0f);

    // A cell leaving the clip is cut to it and drawn as a fan.
    r.device.clearLog();
    // The 10-wide source placed at x 60 reaches x 70, past the clip's right edge at 64.
    r.d3d.BltF(image, 60.0f, 0.0f, src, clip, Color::White, 0);  // reaches x = 70 past the clip at 64
    ASSERT_EQ(r.device.draws.size(), 1u);
    EXPECT_EQ(r.device.draws[0].primitive, plat::kPrimTriangleFan);
    for (const TexturedVertex& v : r.device.draws[0].tex1()) {
        EXPECT_LE(v.x, 64.0f);
    }
}

TEST(D3DDraw, TrianglesOnOneCellAreBatchedByHundreds) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    Fill(image, 32, 32, [](int, int) { return 0xFFFFFFFFu; });
    // 250 triangles make 750 vertices, each with colour 0.
    std::vector<RasterVertex> tris(250 * 3, RasterVertex{1, 1, 0.5f, 0.5f, 0});
    r.d3d.DrawTrianglesTex(tris.data(), 250, Color::White, 0, image, 0, 0, true);
    // Vertices are sent 300 at a time, which is 100 triangles per batch: 300 + 300 + 150 = 750.
    ASSERT_EQ(r.device.draws.size(), 3u);
    EXPECT_EQ(r.device.draws[0].count, 300u);
    EXPECT_EQ(r.device.draws[1].count, 300u);
    EXPECT_EQ(r.device.draws[2].count, 150u);
    EXPECT_EQ(r.device.draws[0].primitive, plat::kPrimTriangleList);
    EXPECT_FLOAT_EQ(r.device.draws[0].tex1()[0].u, 0.5f);
    EXPECT_EQ(r.device.draws[0].tex1()[0].diffuse, 0xFFFFFFFFu);  // colour 0 takes the draw colour
}

TEST(D3DDraw, TrianglesOverSeveralCellsAreCutPerCell) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    Fill(image, 300, 200, [](int, int) { return 0xFFFFFFFFu; });
    // One triangle over the whole image: a part in each of the two cells.
    const RasterVertex tri[3] = {{0, 0, 0, 0, 0}, {300, 0, 1, 0, 0}, {0, 200, 0, 1, 0}};
    r.d3d.DrawTrianglesTex(tri, 1, Color::White, 0, image, 0, 0, true);
    // One draw is recorded for each cell the triangle covers, and u is remapped into each cell's
    // own texture range.
    ASSERT_EQ(r.device.draws.size(), 2u);
    for (const auto& d : r.device.draws) {
        for (const TexturedVertex& v : d.tex1()) {
            EXPECT_GE(v.u, 0.0f);
            EXPECT_LE(v.u, 1.0f);
        }
    }
    // The remainder cell's coordinates address its own 64-texel texture: u = 44 / 64 at the image's edge.
    float maxU = 0.0f;
    for (const TexturedVertex& v : r.device.draws[1].tex1()) {
        maxU = std::max(maxU, v.u);
    }
    EXPECT_NEAR(maxU, 44.0f / 64.0f, 1e-5f);
}

TEST(D3DDraw, NothingIsDrawnWhenTheSceneCannotBegin) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    Fill(image, 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    // When setRenderTarget fails, BeginDraw fails, so neither call draws anything.
    r.device.failures["setRenderTarget"] = plat::kGLErrInvalidDevice;
    r.d3d.FillRect(Rect(0, 0, 4, 4), Color::White, 0);
    r.d3d.Blt(image, 0, 0, Rect(0, 0, 8, 8), Color::White, 0, false);
    EXPECT_TRUE(r.device.draws.empty());
    // The failed Blt also leaves the image without a texture set.
    EXPECT_EQ(image.mTextureSet, nullptr);
}

// --- the display image on the 3-D screen hands its draws to the device ---

class Screen3DDisplay final : public Plix::DDInterface {
public:
    // A 64 x 64 Xrgb8888 draw surface with mIs3D set makes a DDImage attached to it report
    // IsScreen3D.
    Screen3DDisplay(Plix::PlixAppBase* app, plat::DisplayDevice& device) : DDInterface(app, device, 64, 64) {
        mDrawSurface = plat::SurfaceRef::adopt(plat::Surface::create(64, 64, plat::PixelFormat::Xrgb8888, 0));
        mIs3D = true;
    }
    // The device belongs to the test.
    ~Screen3DDisplay() override { mD3DInterface = nullptr; }
};

TEST(D3DDraw, TheThreeDScreenDrawsThroughTheDevice) {
    RecordingD3D r;
    ddtest::NoPresenterDevice displayDevice;
    Screen3DDisplay display(nullptr, displayDevice);
    // The display draws through the test's D3DInterface; the destructor clears this pointer again.
    display.mD3DInterface = &r.d3d;
    Plix::DDImage screen(&display);
    screen.AttachSurface(display.GetDrawSurface());
    ASSERT_TRUE(screen.IsScreen3D());
    Plix::DDImage picture(&display);
    Fill(picture, 8, 8, [](int, int) { return 0x80FF0000u; });

    // The FillRect at (1, 2) starts at (0.5, 1.5), and the DrawImage at (5, 6) starts at (4.5,
    // 5.5) using the picture's cell 0 texture.
    screen.FillRect(Rect(1, 2, 3, 4), Color::White, 0);
    screen.DrawImage(picture, 5, 6, Rect(0, 0, 8, 8), Color::White, 0);
    const int tri[] = {0, 0, 4, 0, 0, 4};
    EXPECT_TRUE(screen.FillPolygon(tri, 3, Rect(0, 0, 64, 64), Color::White, 0, 0, 0));
    screen.DrawImageMirrored(picture, 0, 0, Rect(0, 0, 8, 8), Color::White, 1);
    // Each of the four calls produces exactly one recorded draw.
    ASSERT_EQ(r.device.draws.size(), 4u);
    ExpectXY(r.device.draws[0].tex1()[0], 0.5f, 1.5f);
    EXPECT_EQ(r.device.draws[1].texture0, picture.mTextureSet->mCells[0].texture);
    ExpectXY(r.device.draws[1].tex1()[0], 4.5f, 5.5f);
    // The picture stays drawable from memory; the screen's surface is never written.
    EXPECT_NE(picture.GetBits(), nullptr);
    plat::LockedPixels locked;
    ASSERT_EQ(display.GetDrawSurface()->lock(locked), 0);
    uint32_t word = 0;
    // This reads the pixel at column 1 (4 bytes in) of row 2, which lies inside the filled
    // rectangle. It must still be 0 because the fill went only to the device.
    std::memcpy(&word, locked.pixels + 2 * locked.pitch + 4, 4);
    display.GetDrawSurface()->unlock();
    EXPECT_EQ(word, 0u);

    // DrawImageF: unclipped goes 1:1, partly clipped through the matrix blit, wholly clipped not at all.
    r.device.clearLog();
    // At 2.5 the 8-wide image fits inside the clip and draws as a strip. At 60 it reaches 68, past
    // 64, and is cut into a fan. At 70 it lies wholly outside and is skipped.
    screen.DrawImageF(picture, 2.5f, 3.0f, Rect(0, 0, 8, 8), Rect(0, 0, 64, 64), Color::White, 0);
    screen.DrawImageF(picture, 60.0f, 3.0f, Rect(0, 0, 8, 8), Rect(0, 0, 64, 64), Color::White, 0);
    screen.DrawImageF(picture, 70.0f, 3.0f, Rect(0, 0, 8, 8), Rect(0, 0, 64, 64), Color::White, 0);
    ASSERT_EQ(r.device.draws.size(), 2u);
    EXPECT_EQ(r.device.draws[0].primitive, plat::kPrimTriangleStrip);
    EXPECT_EQ(r.device.draws[1].primitive, plat::kPrimTriangleFan);
}

}  // namespace
