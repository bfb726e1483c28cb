// A screen that draws only what changed against one that draws every frame whole: the same scene, frame after
// frame, must leave the same pixels on both, and the damage must name every pixel that changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "framework/draw/draw_list.h"
#include "framework/draw/graphics.h"
#include "graphics/software/ink_box.h"
#include "tests/graphics/display/dd_image_test_support.h"

namespace drawlisttest {
namespace {

using ddtest::App;
using Plix::DDImage;
using Plix::DrawList;
using surfacetest::Layout;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A picture of w x h whose pixels vary with the seed: opaque, keyed (clear holes) or translucent.
std::vector<uint32_t> Pattern(int w, int h, uint32_t seed, int kind) {
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t rgb = ((x * 37 + y * 11 + seed * 101) & 0xFF) << 16 | ((x * 5 + y * 53 + seed) & 0xFF) << 8 |
                           ((x ^ y ^ seed) & 0xFF);
            uint32_t alpha = 0xFF;
            if (kind == 1 && ((x / 3 + y / 4) % 3 == 0)) alpha = 0;
            if (kind == 2) alpha = uint32_t((x * 255) / std::max(w - 1, 1));
            p[size_t(y) * size_t(w) + size_t(x)] = alpha << 24 | rgb;
        }
    }
    return p;
}

struct Sprite {
    int picture = 0;
    int x = 0;
    int y = 0;
    // 0 own size, 1 scaled, 2 mirrored, 3 matrix (rotated and scaled), 4 additive, 5 tinted, 6 a matrix moving it
    // by whole pixels (as a widget's picture is placed)
    int how = 0;
    bool shown = true;
};

// The scene: a backdrop with a clear border, sprites of every kind moving, coming and going and changing
// places in the order, a text picture rewritten now and then, pictures made anew, a dialog over it all for a
// while, and frames where nothing changes.
class Scene {
public:
    explicit Scene(App& app) : app_(app), random_(7) {
        backdrop_ = app_.MakeImage(kWidth, kHeight, Pattern(kWidth, kHeight, 1, 1));
        for (int i = 0; i < 6; ++i) {
            pictures_.push_back(app_.MakeImage(16 + 7 * i, 12 + 5 * i, Pattern(16 + 7 * i, 12 + 5 * i, i + 3, i % 3)));
        }
        text_ = app_.Filled(60, 14, 0x00000000);
        panel_ = app_.MakeImage(120, 80, Pattern(120, 80, 99, 2));
        for (int i = 0; i < 24; ++i) {
            Sprite s;
            s.picture = i % int(pictures_.size());
            s.how = i % 7;
            s.x = int(random_() % kWidth) - 20;
            s.y = int(random_() % kHeight) - 20;
            sprites_.push_back(s);
        }
    }

    // The next frame's state.
    void Advance(int frame) {
        if (frame % 9 == 4) return;  // nothing changes
        for (Sprite& s : sprites_) {
            if (random_() % 8 == 0) {
                s.x += int(random_() % 7) - 3;
                s.y += int(random_() % 5) - 2;
            }
            if (random_() % 40 == 0) s.shown = !s.shown;
        }
        if (random_() % 10 == 0) {
            const size_t a = random_() % sprites_.size();
            const size_t b = random_() % sprites_.size();
            std::swap(sprites_[a], sprites_[b]);
        }
        if (frame % 10 == 0) {
            // The text changes: its picture is drawn anew in place.
            Plix::Graphics g(text_.get());
            g.SetColor(Color(int(random_() % 256), 200, 40, 255));
            g.FillRect(int(random_() % 50), 2, 8, 10);
        }
        if (frame % 25 == 0) {
            // A picture made anew, perhaps at the address of the one it replaces.
            const int i = int(random_() % pictures_.size());
            const int w = pictures_[size_t(i)]->GetWidth();
            const int h = pictures_[size_t(i)]->GetHeight();
            pictures_[size_t(i)].reset();
            pictures_[size_t(i)] = app_.MakeImage(w, h, Pattern(w, h, uint32_t(frame), i % 3));
        }
        dialog_ = frame >= 60 && frame < 90;
    }

    void Draw(Plix::Graphics& g) {
        g.SetFastStretch(true);
        g.SetColor(Color(20, 30, 40));
        g.FillRect(0, 0, kWidth, kHeight);
        g.DrawImage(*backdrop_, 0, 0);
        for (const Sprite& s : sprites_) {
            if (!s.shown) continue;
            DDImage& p = *pictures_[size_t(s.picture)];
            const int w = p.GetWidth();
            const int h = p.GetHeight();
            switch (s.how) {
                case 0: g.DrawImage(p, s.x, s.y); break;
                case 1: g.DrawImageSized(p, s.x, s.y, w * 3 / 2, h * 2 / 3 + 1); break;
                case 2: g.DrawImageStretchedMirror(p, Rect(s.x, s.y, w, h), Rect(0, 0, w, h), true); break;
                case 3: {
                    Plix::Matrix3x3 m;
                    m.Scale(1.25f, 0.9f);
                    m.RotateDegrees(float(s.x % 40));
                    m.Translate(float(s.x), float(s.y));
                    g.DrawImageMatrix(p, m, Rect(0, 0, w, h), 0.0f, 0.0f);
                    break;
                }
                case 6: {
                    Plix::Matrix3x3 m;
                    m.Translate(float(s.x), float(s.y));
                    g.SetColorizeImages(s.picture % 2 == 0);
                    g.SetColor(Color(255, 200, 100, 200));
                    g.DrawImageMatrix(p, m, Rect(1, 1, w - 2, h - 2), 0.0f, 0.0f);
                    g.SetColorizeImages(false);
                    break;
                }
                case 4:
                    g.SetDrawMode(DrawModeAdditive);
                    g.DrawImage(p, s.x, s.y);
                    g.SetDrawMode(DrawModeNormal);
                    break;
                default:
                    g.SetColorizeImages(true);
                    g.SetColor(Color(255, 128, 64, 160));
                    g.DrawImage(p, s.x, s.y);
                    g.SetColorizeImages(false);
                    break;
            }
        }
        // The HUD: a text in its box, clipped.
        g.PushState();
        g.ClipRect(200, 10, 50, 14);
        Plix::Matrix3x3 m;
        m.Translate(200.0f, 10.0f);
        g.DrawImageMatrix(*text_, m, Rect(0, 0, 60, 14), 0.0f, 0.0f);
        g.PopState();
        if (dialog_) {
            g.SetColor(Color(0, 0, 0, 128));
            g.FillRect(0, 0, kWidth, kHeight);
            g.DrawImage(*panel_, 100, 80);
            g.SetColor(Color(250, 250, 250));
            g.DrawRect(100, 80, 119, 79);
        }
    }

private:
    App& app_;
    std::mt19937 random_;
    std::unique_ptr<DDImage> backdrop_;
    std::vector<std::unique_ptr<DDImage>> pictures_;
    std::unique_ptr<DDImage> text_;
    std::unique_ptr<DDImage> panel_;
    std::vector<Sprite> sprites_;
    bool dialog_ = false;
};

// A display screen: its own surface, attached as the display's screen image is.
struct Screen {
    Screen(App& app, bool changesOnly) {
        EXPECT_EQ(app.Display()->CreateSurface(kWidth, kHeight, 0, surface), 0);
        image = std::make_unique<DDImage>(app.Display());
        image->AttachSurface(surface.get());
        image->SetImageMode(false, false);
        if (changesOnly) image->mDrawList = std::make_unique<DrawList>();
    }
    void Draw(Scene& scene) {
        DrawWith([&](Plix::Graphics& g) { scene.Draw(g); });
    }
    // A frame drawn by draw(g), kept by the list when the screen has one.
    template <class DrawFrame>
    void DrawWith(DrawFrame draw) {
        DrawList* list = image->GetDrawList();
        if (list) list->BeginFrame(*image, Rect(0, 0, kWidth, kHeight));
        Plix::Graphics g(image.get());
        draw(g);
        if (list) list->EndFrame();
    }
    // The surface's pixels, 16-bit ones each in a word of its own.
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> out(size_t(kWidth) * kHeight);
        EXPECT_TRUE(image->LockSurface());
        const Plix::SurfaceTarget t = image->LockedTarget();
        for (int y = 0; y < kHeight; ++y) {
            if (t.bitsPerPixel == 16) {
                std::copy(t.Row16(y), t.Row16(y) + kWidth, out.begin() + ptrdiff_t(y) * kWidth);
            } else {
                std::memcpy(out.data() + size_t(y) * kWidth, t.Row32(y), kWidth * 4);
            }
        }
        image->UnlockSurface();
        return out;
    }
    plat::SurfaceRef surface;
    std::unique_ptr<DDImage> image;
};

bool Inside(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects) {
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
    }
    return false;
}

class DrawListLayouts : public testing::TestWithParam<Layout> {};

TEST_P(DrawListLayouts, FramesDrawnWhereTheyChangedEqualWholeFrames) {
    App app(GetParam());
    Scene scene(app);
    Screen kept(app, true);
    Screen whole(app, false);
    std::vector<uint32_t> last;
    int partial = 0;
    int unchanged = 0;
    for (int frame = 0; frame < 150; ++frame) {
        scene.Advance(frame);
        kept.Draw(scene);
        whole.Draw(scene);
        const std::vector<uint32_t> truth = whole.Pixels();
        ASSERT_EQ(kept.Pixels(), truth) << "frame " << frame;

        DrawList& list = *kept.image->GetDrawList();
        std::vector<Rect> presented;
        const bool areas = list.TakeUnpresented(presented);
        if (areas && !last.empty()) {
            ++partial;
            unchanged += presented.empty() ? 1 : 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const size_t i = size_t(y) * kWidth + size_t(x);
                    ASSERT_TRUE(truth[i] == last[i] || Inside(presented, x, y))
                        << "frame " << frame << ": (" << x << ", " << y << ") changed outside the damage";
                }
            }
        }
        last = truth;
    }
    // The scene keeps most of the screen still: most frames must be drawn in part, some not at all.
    EXPECT_GT(partial, 90);
    EXPECT_GT(unchanged, 5);
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawListLayouts, testing::Values(Layout::k8888, Layout::k565),
                         [](const testing::TestParamInfo<Layout>& info) { return surfacetest::Name(info.param); });

// A menu: a backdrop over the whole screen placed through a matrix (as a widget's picture is), a button scaled
// through one, and the cursor on top. A pointer move damages the cursor's old and new places alone, over the
// button too.
TEST(DrawList, ACursorMovedOverABackdropDamagesOnlyItsPlaces) {
    App app(Layout::k565);
    auto backdrop = app.MakeImage(kWidth, kHeight, Pattern(kWidth, kHeight, 1, 0));
    auto button = app.MakeImage(60, 20, Pattern(60, 20, 4, 1));
    auto cursor = app.MakeImage(16, 16, Pattern(16, 16, 8, 1));
    Screen kept(app, true);
    Screen whole(app, false);
    const auto frame = [&](Screen& screen, int cursorX, int cursorY) {
        screen.DrawWith([&](Plix::Graphics& g) {
            g.DrawImageMatrix(*backdrop, Plix::Matrix3x3(), Rect(0, 0, kWidth, kHeight), 0.0f, 0.0f);
            Plix::Matrix3x3 placed;
            placed.Scale(1.5f, 1.25f);
            placed.Translate(200.0f, 100.0f);
            g.DrawImageMatrix(*button, placed, Rect(0, 0, 60, 20), 0.0f, 0.0f);
            g.DrawImage(*cursor, cursorX, cursorY);
        });
    };
    std::vector<Rect> damage;
    frame(kept, 10, 10);
    kept.image->GetDrawList()->TakeUnpresented(damage);
    const std::vector<std::pair<int, int>> moves = {{13, 12}, {40, 30}, {190, 95}, {250, 110}};
    std::pair<int, int> was = {10, 10};
    for (const auto& [x, y] : moves) {
        SCOPED_TRACE(testing::Message() << "cursor at " << x << ", " << y);
        frame(kept, x, y);
        frame(whole, x, y);
        EXPECT_EQ(kept.Pixels(), whole.Pixels());
        ASSERT_TRUE(kept.image->GetDrawList()->TakeUnpresented(damage)) << "the present must not be whole";
        int64_t area = 0;
        for (const Rect& r : damage) area += int64_t(r.width) * r.height;
        EXPECT_LE(area, 2 * 16 * 16);
        EXPECT_TRUE(Inside(damage, x, y) && Inside(damage, x + 15, y + 15));
        EXPECT_TRUE(Inside(damage, was.first, was.second) && Inside(damage, was.first + 15, was.second + 15));
        was = {x, y};
    }
}

// A text falling from three times its size over a backdrop, drawn within the part its ink can reach: the frames
// kept show the pixels of the whole draw uncut, and the damage of each step is the two steps' parts, not their
// boxes.
TEST(DrawList, ADrawCutToAPartIsKeptAndDrawnAgainWithinThatPart) {
    App app(Layout::k8888);
    auto backdrop = app.MakeImage(kWidth, kHeight, Pattern(kWidth, kHeight, 1, 0));
    std::vector<uint32_t> pixels(120 * 40, 0u);
    const Rect ink(40, 15, 40, 10);
    for (int y = ink.y; y < ink.y + ink.height; ++y)
        for (int x = ink.x; x < ink.x + ink.width; ++x)
            pixels[size_t(y) * 120 + size_t(x)] = (x + y) % 3 ? 0xFF20C040u : 0x80FFFFFFu;
    auto text = app.MakeImage(120, 40, pixels);
    Screen kept(app, true);
    Screen whole(app, false);
    const auto frame = [&](Screen& screen, float scale, bool cut) {
        Plix::Matrix3x3 m;
        m.Translate(-60.0f, -20.0f);
        m.Scale(scale, scale);
        m.Translate(160.0f, 120.0f);
        screen.DrawWith([&](Plix::Graphics& g) {
            g.DrawImageMatrix(*backdrop, Plix::Matrix3x3(), Rect(0, 0, kWidth, kHeight), 0.0f, 0.0f);
            if (cut) {
                g.DrawImageMatrixWithin(*text, m, Rect(0, 0, 120, 40), 0.0f, 0.0f, Plix::InkClip(m, ink));
            } else {
                g.DrawImageMatrix(*text, m, Rect(0, 0, 120, 40), 0.0f, 0.0f);
            }
        });
        return Plix::InkClip(m, ink);
    };
    std::vector<Rect> damage;
    Rect was = frame(kept, 3.0f, true);
    kept.image->GetDrawList()->TakeUnpresented(damage);
    for (const float scale : {2.6f, 2.13f, 1.7f, 1.2f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const Rect part = frame(kept, scale, true);
        frame(whole, scale, false);
        EXPECT_EQ(kept.Pixels(), whole.Pixels());
        ASSERT_TRUE(kept.image->GetDrawList()->TakeUnpresented(damage)) << "the present must not be whole";
        int64_t area = 0;
        for (const Rect& r : damage) area += int64_t(r.width) * r.height;
        EXPECT_LE(area, int64_t(was.width) * was.height + int64_t(part.width) * part.height);
        was = part;
    }
}

TEST(DrawList, PixelsTakenOrDrawnOutsideAFrameMakeTheNextFrameWhole) {
    App app(Layout::k8888);
    Scene scene(app);
    Screen kept(app, true);
    Screen whole(app, false);
    kept.Draw(scene);
    whole.Draw(scene);
    std::vector<Rect> areas;
    kept.image->GetDrawList()->TakeUnpresented(areas);

    // Someone writes straight into the kept screen's pixels, and draws on it between frames.
    uint32_t* bits = kept.image->GetBits();
    ASSERT_NE(bits, nullptr);
    bits[5] = 0xFF123456;
    kept.image->BitsChanged();
    Plix::Graphics g(kept.image.get());
    g.SetColor(Color(255, 0, 0));
    g.FillRect(3, 3, 9, 9);
    EXPECT_FALSE(kept.image->GetDrawList()->TakeUnpresented(areas)) << "the present after it must be whole";

    kept.Draw(scene);
    whole.Draw(scene);
    EXPECT_EQ(kept.Pixels(), whole.Pixels());
    EXPECT_TRUE(kept.image->GetDrawList()->WholeDamage());
}

// A picture drawn and let go within the frame (a text line its font's cache gave up) is drawn before it goes,
// not from whatever takes its place.
TEST(DrawList, APictureLetGoWithinTheFrameIsDrawnBeforeItGoes) {
    App app(Layout::k8888);
    Screen kept(app, true);
    Screen whole(app, false);
    for (Screen* screen : {&kept, &whole}) {
        DrawList* list = screen->image->GetDrawList();
        if (list) list->BeginFrame(*screen->image, Rect(0, 0, kWidth, kHeight));
        Plix::Graphics g(screen->image.get());
        g.SetColor(Color(20, 30, 40));
        g.FillRect(0, 0, kWidth, kHeight);
        auto line = app.MakeImage(40, 12, Pattern(40, 12, 5, 1));
        g.DrawImage(*line, 10, 10);
        line.reset();
        // Its memory is likely given to the next picture of its size.
        auto next = app.Filled(40, 12, 0xFFFF00FF);
        g.DrawImage(*next, 100, 100);
        if (list) list->EndFrame();
    }
    EXPECT_EQ(kept.Pixels(), whole.Pixels());
}

// A picture faded to nothing (a splash at the first frame of its fade-in, drawn four times its size over the
// screen) leaves every pixel as it was and damages nothing, however it is drawn.
TEST(DrawList, APictureTintedToNoOpacityChangesNothing) {
    App app(Layout::k8888);
    auto backdrop = app.MakeImage(kWidth, kHeight, Pattern(kWidth, kHeight, 1, 0));
    auto ribbon = app.MakeImage(120, 40, Pattern(120, 40, 9, 2));
    const std::vector<std::function<void(Plix::Graphics&)>> draws = {
        [&](Plix::Graphics& g) { g.DrawImage(*ribbon, 100, 100); },
        [&](Plix::Graphics& g) { g.DrawImageSized(*ribbon, -40, 20, 480, 160); },
        [&](Plix::Graphics& g) {
            g.DrawImageStretchedMirror(*ribbon, Rect(-40, 20, 480, 160), Rect(0, 0, 120, 40), true);
        },
        [&](Plix::Graphics& g) {
            Plix::Matrix3x3 m;
            m.Translate(-60.0f, -20.0f);
            m.Scale(4.0f, 4.0f);
            m.Translate(160.0f, 120.0f);
            g.SetLinearBlend(true);
            g.DrawImageMatrix(*ribbon, m, Rect(0, 0, 120, 40), 0.0f, 0.0f);
        },
    };
    for (int mode : {DrawModeNormal, DrawModeAdditive}) {
        for (size_t i = 0; i < draws.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", draw " << i);
            Screen kept(app, true);
            const auto frame = [&](bool withRibbon) {
                DrawList& list = *kept.image->GetDrawList();
                list.BeginFrame(*kept.image, Rect(0, 0, kWidth, kHeight));
                Plix::Graphics g(kept.image.get());
                g.DrawImage(*backdrop, 0, 0);
                if (withRibbon) {
                    g.SetDrawMode(mode);
                    g.SetColorizeImages(true);
                    g.SetColor(Color(255, 255, 255, 0));
                    draws[i](g);
                }
                list.EndFrame();
            };
            frame(false);
            std::vector<Rect> damage;
            kept.image->GetDrawList()->TakeUnpresented(damage);
            const std::vector<uint32_t> before = kept.Pixels();
            frame(true);
            EXPECT_EQ(kept.Pixels(), before);
            EXPECT_TRUE(kept.image->GetDrawList()->TakeUnpresented(damage)) << "a whole present";
            EXPECT_TRUE(damage.empty());
        }
    }
}

}  // namespace
}  // namespace drawlisttest
