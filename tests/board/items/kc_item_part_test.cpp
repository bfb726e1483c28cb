#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anm/kc_anim_controller.h"
#include "framework/app/shared_image.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/board/items/item_test_support.h"
#include "tests/graphics/display/dd_image_test_support.h"

namespace {

using itemtest::ItemTest;
using itemtest::Record;

class PartTest : public ItemTest {
protected:
    KCItemPart* Part(const char* item, const char* part, int n = 0) { return FindItem(item)->FindPart(part, n); }
};

TEST_F(PartTest, RecordNamesJoinNameSkinOrientAndAnimation) {
    WriteAnm("body", Record("body1tridle", "loop", 10, 2) + Record("body1bridle", "loop", 10, 2));
    WriteAnm("checkmark", Record("checkmark1idle", "loop", 10, 2));
    CreateScene(R"(<object class="item" name="cook" orient="tr"><part name="body"/><part name="checkmark"/></object>)");
    KCItem* cook = FindItem("cook");
    cook->SetSkin("1", true);
    cook->SetAnimation("idle", true);
    EXPECT_EQ(Part("cook", "body")->GetAnimation()->GetCurrentRecord()->name, "body1tridle");
    EXPECT_EQ(Part("cook", "checkmark")->GetAnimation()->GetCurrentRecord()->name, "checkmark1idle");

    // A new orientation replays a playing animation in it; "m" mirrors all but the plain part.
    cook->SetOrientation("mbr", true);
    EXPECT_EQ(Part("cook", "body")->GetAnimation()->GetCurrentRecord()->name, "body1bridle");
    EXPECT_TRUE(Part("cook", "body")->IsMirrored());
    EXPECT_EQ(Part("cook", "checkmark")->GetAnimation()->GetCurrentRecord()->name, "checkmark1idle");
}

// A look played step after step stands still; a new skin or orientation, or a variant played between, names
// another record.
TEST_F(PartTest, ALookPlayedAgainFollowsWhatNamesItsRecord) {
    WriteAnm("meter", Record("meter1tridle", "loop", 10, 1) + Record("meter2tridle", "loop", 10, 1) +
                          Record("meter2bridle", "loop", 10, 1) + Record("meter2brblink01", "forward", 10, 3));
    CreateScene(R"(<object class="item" name="hp" orient="tr"><part name="meter"/></object>)");
    KCItemPart* meter = Part("hp", "meter");
    meter->SetSkin("1");
    meter->SetOrientation("tr", false);
    struct Step {
        std::function<void()> change;
        const char* anim;
        const char* record;
    };
    const Step steps[] = {
        {[] {}, "idle", "meter1tridle"},
        {[] {}, "idle", "meter1tridle"},
        {[&] { meter->SetSkin("2"); }, "idle", "meter2tridle"},
        {[&] { meter->SetOrientation("br", false); }, "idle", "meter2bridle"},
        {[] {}, "blink", "meter2brblink01"},
        {[&] { meter->PlayAnimation("idle", false); meter->PlayVariant("blink"); }, "idle", "meter2bridle"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(meter->PlayAnimation(step.anim, false)) << step.record;
        EXPECT_EQ(meter->GetAnimation()->GetCurrentRecord()->name, step.record);
    }
}

TEST_F(PartTest, OrientationDecidesTheMirror) {
    struct Case {
        const char* attributes;
        const char* orient;
        bool mirrored;
    };
    const Case cases[] = {
        {R"(orient="mbr")", "br", true},
        {R"(orient="m")", "", true},
        {R"(orient="b" mirror="1")", "b", false},
        {R"(mirror="1")", "", true},
        {R"(orient="" mirror="2")", "", true},
        {R"(mirror="0" orient="tr")", "tr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        CreateScene(std::string("<object class=\"item\" name=\"x\"><part name=\"p\" ") + c.attributes + "/></object>");
        EXPECT_EQ(Part("x", "p")->GetOrientation(), c.orient);
        EXPECT_EQ(Part("x", "p")->IsMirrored(), c.mirrored);
        World().DestroyItems();
    }
}

TEST_F(PartTest, SkinExchangesMapTheItemSkin) {
    CreateScene(R"(<object class="item" name="x"><part name="p"><exchange_skin from="2" to="1"/></part></object>)");
    KCItemPart* part = Part("x", "p");
    for (const auto& [item, expected] : {std::pair{"2", "1"}, {"3", "3"}, {"", ""}}) {
        FindItem("x")->SetSkin(item, true);
        EXPECT_EQ(part->GetSkin(), expected) << "item skin " << item;
    }
}

TEST_F(PartTest, PartReferencesNameAnItemAndTheNthPartOfAName) {
    CreateScene(R"(<object class="item" name="counter"><part name="top"/><part name="top"/><part name="base"
                     parent_z="counter:top$2"/></object>
                   <object class="item" name="shelf"><part name="lamp" parent_z="counter:lid"/></object>)");
    KCItemPart* first = Part("counter", "top", 0);
    KCItemPart* second = Part("counter", "top", 1);
    struct Case {
        const char* ref;
        KCItemPart* part;
    };
    const Case cases[] = {
        {"counter:top$2", second}, {"counter:top$1", first}, {"counter:top", first},
        {"countertop", nullptr},   {"counter:top$0", nullptr}, {"counter:top$-1", nullptr},
        {"counter:top$3", nullptr}, {"counter:top$", nullptr}, {"counter:top$x", nullptr},
        {"counter:top$99999999999", nullptr}, {"nobody:top", nullptr}, {":top", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(FindPartByRef(World(), c.ref), c.part) << c.ref;
    EXPECT_EQ(FindPartByRef(World(), nullptr), nullptr);
    EXPECT_EQ(Part("counter", "base")->GetZParent(), second);
    EXPECT_EQ(Part("shelf", "lamp")->GetZParent(), nullptr);
    EXPECT_EQ(first->GetZParent(), nullptr);
}

TEST_F(PartTest, DepthDataIsReadUnlessThePartIsOnTop) {
    CreateScene(R"(<object class="item" name="x">
                     <part name="a" order0_x="1" order0_y="2" order1_x="3" order1_y="4" order2_x="5" order2_y="6"/>
                     <part name="b" zover="true" parent_z="x:a" order1_x="9"/></object>)");
    KCItemPart* a = Part("x", "a");
    KCItemPart* b = Part("x", "b");
    EXPECT_EQ(a->GetOrderPoint(2), (Plix::Point{5, 6}));
    EXPECT_EQ(a->GetOrderPoint(3), (Plix::Point{})) << "out of range";
    EXPECT_TRUE(b->IsZOver());
    EXPECT_EQ(b->GetOrderPoint(1), (Plix::Point{}));
    EXPECT_EQ(b->GetZParent(), nullptr);
    EXPECT_EQ(b->GetItemName(), "x");
}

// Records the stretched draws made onto it.
class DrawLog : public Plix::Image {
public:
    struct Draw {
        Rect dest;
        Rect source;
        Color tint;
        int mode;
        bool mirrored;
    };
    DrawLog() {
        width = 1024;
        height = 768;
    }
    void DrawImageStretched(Plix::Image&, const Rect& dest, const Rect& source, const Rect&, const Color& tint,
                            int mode, bool) override {
        draws.push_back({dest, source, tint, mode, false});
    }
    void DrawImageStretchedMirrored(Plix::Image&, const Rect& dest, const Rect& source, const Rect&,
                                    const Color& tint, int mode, bool) override {
        draws.push_back({dest, source, tint, mode, true});
    }
    std::vector<Draw> draws;
};

class DrawFrameTest : public PartTest {
protected:
    DrawFrameTest() {
        source.Create(64, 64);
        CreateScene(R"(<object class="item" name="x"><part name="p" scale_point_x="10" scale_point_y="20"/>
                         <part name="checkmark" mirror="1"/></object>)");
        part = Part("x", "p");
        FindItem("x")->SetVisible(true);
    }
    DrawLog::Draw DrawOne(KCItemPart* which, const AnmFrame& frame, int mirrorWidth = 0) {
        log.draws.clear();
        Plix::Graphics g(&log);
        which->DrawFrame(g, {100, 200}, &source, mirrorWidth, frame);
        EXPECT_EQ(g.GetColor(), Color()) << "the colour is restored";
        EXPECT_FALSE(g.GetColorizeImages());
        EXPECT_FALSE(log.draws.empty());
        return log.draws.empty() ? DrawLog::Draw{} : log.draws[0];
    }
    Plix::MemoryImage source;
    DrawLog log;
    KCItemPart* part = nullptr;
};

AnmFrame Frame(int x, int y, int w, int h, int dx, int dy) {
    AnmFrame frame;
    frame.x = x;
    frame.y = y;
    frame.w = w;
    frame.h = h;
    frame.dx = dx;
    frame.dy = dy;
    return frame;
}

TEST_F(DrawFrameTest, ScalingIsAboutTheScalePoint) {
    part->SetScale(0.995f);
    EXPECT_EQ(DrawOne(part, Frame(8, 4, 40, 60, 3, 5)).dest, Rect(103, 205, 40, 60));
    part->SetScale(0.5f);
    const DrawLog::Draw half = DrawOne(part, Frame(8, 4, 40, 60, 0, 0));
    EXPECT_EQ(half.dest, Rect(105, 210, 20, 30)) << "(110, 220) stays where it was";
    EXPECT_EQ(half.source, Rect(8, 4, 40, 60));
    // An effect's extra scale point moves the centre.
    part->GetOwnTable().entries[0].extraScalePoint[0] = 10;
    EXPECT_EQ(DrawOne(part, Frame(0, 0, 40, 60, 0, 0)).dest, Rect(110, 210, 20, 30));
}

TEST_F(DrawFrameTest, MirroredFramesArePlacedWithinTheMirrorWidth) {
    CreateScene(R"(<object class="item" name="m"><part name="p" orient="mtr"/></object>)");
    FindItem("m")->SetVisible(true);
    // A mirrored part mirrors a plain frame and undoes a mirrored one; the plain part never mirrors, but shows a
    // mirrored frame as it is.
    const struct {
        KCItemPart* part;
        bool frameMirrored;
        bool drawnMirrored;
        Rect dest;
    } cases[] = {
        {part, false, false, Rect(103, 201, 8, 6)},
        {part, true, true, Rect(139, 201, 8, 6)},
        {Part("m", "p"), false, true, Rect(139, 201, 8, 6)},
        {Part("m", "p"), true, false, Rect(103, 201, 8, 6)},
        {Part("x", "checkmark"), false, false, Rect(103, 201, 8, 6)},
        {Part("x", "checkmark"), true, true, Rect(139, 201, 8, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part->GetItemName() + (c.frameMirrored ? ", mirrored frame" : ", plain frame"));
        AnmFrame frame = Frame(0, 0, 8, 6, 3, 1);
        frame.mirrored = c.frameMirrored;
        const DrawLog::Draw drawn = DrawOne(c.part, frame, 50);
        EXPECT_EQ(drawn.mirrored, c.drawnMirrored);
        EXPECT_EQ(drawn.dest, c.dest);
    }
}

// A left-facing view played as the right-facing picture mirrored puts on the screen exactly what the picture
// drawn mirrored into a sheet of its own put there, pixel for pixel (an asymmetric figure of graded alpha, away
// from its picture's corner, its anchor inside it); a mirrored part playing it shows the picture as it is.
TEST_F(DrawFrameTest, AMirroredFrameDrawsItsPictureMirroredWhereTheMirroredPictureStood) {
    constexpr int kW = 13, kH = 9;
    const auto figure = [](int x, int y) -> std::uint32_t {
        if (x + 2 * y < 9 || (x > 9 && y < 3))
            return 0;
        const std::uint32_t alpha = static_cast<std::uint32_t>(40 + 15 * x) & 0xFF;
        return alpha << 24 | static_cast<std::uint32_t>(x * 19) << 16 | static_cast<std::uint32_t>(y * 27) << 8 | 0x40;
    };
    // The figure at (5, 3) on its page; mirrored at (2, 1) on another page, as a drawing mirrored about the anchor
    // would have made it.
    Plix::MemoryImage page, mirroredPage;
    std::vector<std::uint32_t> pixels(40 * 20, 0), mirroredPixels(40 * 20, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            pixels[static_cast<std::size_t>((3 + y) * 40 + 5 + x)] = figure(x, y);
            mirroredPixels[static_cast<std::size_t>((1 + y) * 40 + 2 + kW - 1 - x)] = figure(x, y);
        }
    page.SetBits(pixels.data(), 40, 20);
    mirroredPage.SetBits(mirroredPixels.data(), 40, 20);
    // The anchor 4 pixels into the figure: the mirrored drawing starts kW - 4 pixels left of it.
    AnmFrame plain = Frame(5, 3, kW, kH, -4, -7);
    AnmFrame mirrored = plain;
    mirrored.mirrored = true;
    const AnmFrame drawnMirrored = Frame(2, 1, kW, kH, 4 - kW, -7);

    // Drawn as the board draws a frame on the display's surface.
    ddtest::App display(ddtest::Layout::k8888);
    const auto screen = [&](KCItemPart* which, Plix::MemoryImage& picture, const AnmFrame& frame) {
        std::unique_ptr<Plix::DDImage> target = display.Filled(64, 32, 0xFF203040u);
        {
            Plix::Graphics g(target.get());
            g.SetFastStretch(true);
            which->DrawFrame(g, {30, 16}, &picture, 0, frame);
        }
        std::vector<std::uint32_t> words;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                words.push_back(ddtest::SurfaceWord(*target, x, y));
        return words;
    };
    const std::vector<std::uint32_t> before = screen(part, mirroredPage, drawnMirrored);
    ASSERT_NE(before, screen(part, page, plain)) << "the figure is not its own mirror image";
    EXPECT_EQ(screen(part, page, mirrored), before);
    CreateScene(R"(<object class="item" name="m"><part name="p" orient="mtr"/></object>)");
    FindItem("m")->SetVisible(true);
    EXPECT_EQ(screen(Part("m", "p"), page, mirrored), screen(part, page, plain));
}

TEST_F(DrawFrameTest, TintAlphaAndHover) {
    struct Case {
        std::uint32_t tint;
        float alpha;
        Color drawn;
    };
    const Case cases[] = {
        {0, 1.0f, Color::White},
        {0, 0.5f, Color(255, 255, 255, 127)},
        {0xFF70F044, 1.0f, Color(112, 240, 68, 255)},
        {0xFF70F044, 0.5f, Color(112, 240, 68, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tint << " at " << c.alpha);
        part->SetTint(c.tint);
        part->SetAlpha(c.alpha);
        FindItem("x")->SetHover({}, false);
        const DrawLog::Draw plain = DrawOne(part, Frame(0, 0, 4, 4, 0, 0));
        EXPECT_EQ(log.draws.size(), 1u);
        EXPECT_EQ(plain.tint, c.drawn);
        EXPECT_EQ(plain.mode, DrawModeNormal);

        FindItem("x")->SetHover({}, true);
        DrawOne(part, Frame(0, 0, 4, 4, 0, 0));
        ASSERT_EQ(log.draws.size(), 2u);
        EXPECT_EQ(log.draws[0].tint, c.drawn);
        EXPECT_EQ(log.draws[1].mode, DrawModeAdditive);
        // Untinted and opaque, the highlight takes the context's own colour's alpha.
        EXPECT_EQ(log.draws[1].tint, Color(255, 255, 255, static_cast<int>(static_cast<float>(c.drawn.alpha) * 0.2f)));
        EXPECT_EQ(log.draws[1].dest, log.draws[0].dest);
    }
}

TEST_F(DrawFrameTest, FramePixelsLandAtTheirOffset) {
    // A 4 x 2 frame whose first column is red, the rest blue.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) source.GetBits()[y * 64 + x] = x == 0 ? 0xFFFF0000 : 0xFF0000FF;
    source.BitsChanged();
    Plix::MemoryImage screen;
    screen.Create(16, 8);
    for (int i = 0; i < 16 * 8; ++i) screen.GetBits()[i] = 0xFF000000;
    screen.BitsChanged();
    Plix::Graphics g(&screen);
    part->DrawFrame(g, {2, 3}, &source, 0, Frame(0, 0, 4, 2, 1, 1));
    // Columns 3 to 6 of rows 4 and 5 (the filtered stretch may round a channel by one).
    const auto kind = [&](int x, int y) {
        const std::uint32_t p = screen.GetBits()[y * 16 + x];
        return (p >> 16 & 0xFF) > 128 ? 'r' : (p & 0xFF) > 128 ? 'b' : (p & 0xFFFFFF) == 0 ? 'k' : '?';
    };
    std::string rows;
    for (int y = 3; y <= 6; ++y) {
        for (int x = 2; x <= 7; ++x) rows += kind(x, y);
        rows += '/';
    }
    EXPECT_EQ(rows, "kkkkkk/krbbbk/krbbbk/kkkkkk/");
}

class AnimatedPartTest : public PartTest {
protected:
    AnimatedPartTest() {
        enginetest::WritePicture(dir, "sprites.png", 64, 8, 0xFF204060);
        enginetest::WritePicture(dir, "other.png", 8, 8, 0xFF204060);
        WriteAnm("legs", Record("legs1tridle", "loop", 10, 4) + Record("legs1trwalk", "loop", 10, 4) +
                             "record legs2trwalk\nimage other.png\nmode loop\nfps 10\nframe 0 0 4 2 0 0\n");
        CreateScene(R"(<object class="item" name="boss" orient="tr" pos_x="10" pos_y="20">
                         <part name="legs" offs_x="1"/></object>)");
        Place(R"(<object name="boss" skin="1" anim="walk"/>)");
        boss = FindItem("boss");
        legs = Part("boss", "legs");
        boss->Activate(true);
    }
    // Text images are registered with the application: the items go first, and the pictures their unloading
    // queued for release go while the application that holds them still lives.
    ~AnimatedPartTest() override {
        World().DestroyItems();
        World().ReleaseQueuedImages();
    }
    // The part's ghosts go into a trail of its own, as a walker's parts go into its trail.
    void TakeGhost(std::uint32_t tint) {
        legs->JoinTrail(&trail, 0);
        trail.AddStep(tint, boss->GetPartBase());
        legs->AddTrailGhost();
    }
    enginetest::PictureApp app;
    KCItem* boss = nullptr;
    KCItemPart* legs = nullptr;
    GhostTrail trail;
};


TEST_F(AnimatedPartTest, ImagesOfTheSkinAreLoadedAheadAndReleasedThroughTheQueue) {
    const KCAnimController* anim = legs->GetAnimation();
    EXPECT_TRUE(anim->GetImageSlot(0)) << "skin 1 preloaded by the placement";
    EXPECT_TRUE(anim->GetImageSlot(1));
    EXPECT_FALSE(anim->GetImageSlot(2)) << "skin 2 is not";
    Plix::SharedImageEntry* entry = anim->GetImageSlot(0)->GetEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->refCount.load(), 2);

    World().ReleaseItemImages();
    EXPECT_EQ(World().QueuedImageReleases(), 2u);
    EXPECT_FALSE(anim->GetImageSlot(0));
    EXPECT_EQ(entry->refCount.load(), 2) << "held by the queue until the board frees them";
    World().ReleaseQueuedImages();
    EXPECT_EQ(entry->refCount.load(), 0);

    // A part that cannot show its image draws nothing.
    DrawLog screen;
    Plix::Graphics g(&screen);
    legs->Draw(g);
    EXPECT_TRUE(screen.draws.empty());

    // Loaded ahead again, a skin's records are found again, whichever skin was loaded between.
    legs->SetSkin("2");
    legs->PreloadImages();
    EXPECT_TRUE(anim->GetImageSlot(2));
    EXPECT_FALSE(anim->GetImageSlot(0));
    legs->SetSkin("1");
    legs->PreloadImages();
    EXPECT_TRUE(anim->GetImageSlot(0));
    EXPECT_TRUE(anim->GetImageSlot(1));
}

// The unseen items' images go a share at a time, counted in images: the shown item keeps its own, an item that
// holds none costs nothing of a share, and the walk starts again once done.
TEST_F(PartTest, UnseenItemsGiveUpTheirImagesAShareAtATime) {
    enginetest::PictureApp app;
    enginetest::WritePicture(dir, "sprites.png", 64, 8, 0xFF204060);
    WriteAnm("legs", Record("legs1tridle", "loop", 10, 4) + Record("legs1trwalk", "loop", 10, 4));
    CreateScene(R"(<object class="item" name="a" orient="tr"><part name="legs"/></object>
                   <object class="item" name="bare" orient="tr"/>
                   <object class="item" name="b" orient="tr"><part name="legs"/></object>
                   <object class="item" name="shown" orient="tr"><part name="legs"/></object>
                   <object class="item" name="c" orient="tr"><part name="legs"/></object>)");
    Place(R"(<object name="a" skin="1" anim="walk"/><object name="bare"/><object name="b" skin="1" anim="walk"/>
             <object name="shown" skin="1" anim="walk"/><object name="c" skin="1" anim="walk"/>)");
    const auto holds = [&](const char* item) {
        return Part(item, "legs")->GetAnimation()->GetImageSlot(0) != nullptr;
    };
    for (const char* item : {"a", "b", "shown", "c"})
        ASSERT_TRUE(holds(item)) << item;
    for (const char* item : {"a", "bare", "b", "c"})
        FindItem(item)->SetVisible(false);
    FindItem("shown")->SetVisible(true);

    // Two images an item: a share of three ends after the item that reaches it.
    EXPECT_TRUE(World().ReleaseUnseenItemImagesStep(3));
    EXPECT_EQ(World().QueuedImageReleases(), 4u);
    EXPECT_FALSE(holds("a"));
    EXPECT_FALSE(holds("b"));
    EXPECT_TRUE(holds("c"));
    World().ReleaseQueuedImages();
    EXPECT_FALSE(World().ReleaseUnseenItemImagesStep(3)) << "the last share";
    EXPECT_EQ(World().QueuedImageReleases(), 2u);
    EXPECT_FALSE(holds("c"));
    EXPECT_TRUE(holds("shown"));
    World().ReleaseQueuedImages();

    // Walked again from the start, nothing is left to give up: a single step, however small the share.
    EXPECT_FALSE(World().ReleaseUnseenItemImagesStep(1));
    EXPECT_EQ(World().QueuedImageReleases(), 0u);
    World().DestroyItems();
    World().ReleaseQueuedImages();
}

TEST_F(AnimatedPartTest, GhostsFadeOutAndDrawWhereTheyWereTaken) {
    TakeGhost(0xFF00FF00);
    // Neither the item's move nor the part's new offset moves the ghost.
    boss->SetPosition({50, 20});
    legs->SetOffset({5, 0});
    DrawLog screen;
    Plix::Graphics g(&screen);
    legs->Draw(g);
    ASSERT_EQ(screen.draws.size(), 2u) << "the ghost, then the frame";
    EXPECT_EQ(screen.draws[0].dest.x, 11 + 1) << "taken at 10 + 1, drawn at the frame's offset";
    EXPECT_EQ(screen.draws[0].tint.green, 255);
    EXPECT_EQ(screen.draws[0].tint.alpha, static_cast<int>(255.0f * (70.0f / 255.0f)));
    EXPECT_EQ(screen.draws[1].dest.x, 55 + 1);
    EXPECT_EQ(screen.draws[1].tint, Color::White);

    for (int i = 1; i <= 7; ++i) {
        trail.Fade(10.0f);
        EXPECT_EQ(legs->GetGhosts().size(), i < 7 ? 1u : 0u) << "after " << i << " updates";
    }
}

// The faded ghosts go wherever they stand: oldest first while all fade alike from the same start, and a younger
// one before an older one after a fade that brightened them.
TEST_F(AnimatedPartTest, FadedGhostsGoWhereverTheyStand) {
    for (int i = 0; i < 3; ++i) {
        TakeGhost(0);
        trail.Fade(30.0f);
    }
    EXPECT_EQ(legs->GetGhosts().size(), 2u) << "70 - 3 x 30 is gone, the younger ones stay";
    trail.Fade(30.0f);
    EXPECT_EQ(legs->GetGhosts().size(), 1u);
    trail.Fade(30.0f);
    EXPECT_TRUE(legs->GetGhosts().empty());

    TakeGhost(0);
    trail.Fade(-50.0f);  // 120
    TakeGhost(0xFF0000FF);  // 70, after a brighter one
    trail.Fade(100.0f);  // 20 and -30
    ASSERT_EQ(legs->GetGhosts().size(), 1u);
    EXPECT_EQ(legs->GetGhosts().front().tint, 0u) << "the younger one faded first";
    EXPECT_FLOAT_EQ(legs->GetGhosts().front().alpha, 20.0f);
}

TEST_F(AnimatedPartTest, TextTakesThePlaceOfTheAnimation) {
    legs->SetText(u"hello", 0, 10);
    DrawLog screen;
    Plix::Graphics g(&screen);
    legs->Draw(g);
    EXPECT_TRUE(screen.draws.empty()) << "a box without width makes no image";
    EXPECT_EQ(legs->GetTextImage(), nullptr);

    legs->SetText(u"hello", 20, 10);
    legs->Draw(g);
    ASSERT_NE(legs->GetTextImage(), nullptr);
    EXPECT_EQ(legs->GetTextImage()->GetWidth(), 20);
    EXPECT_EQ(legs->GetTextImage()->GetBits()[0], 0u) << "without a font the image stays transparent";
    ASSERT_EQ(screen.draws.size(), 1u);
    EXPECT_EQ(screen.draws[0].dest, Rect(11, 20, 20, 10));

    legs->SetText(u"", 0, 0);
    screen.draws.clear();
    legs->Draw(g);
    ASSERT_EQ(screen.draws.size(), 1u);
    EXPECT_EQ(screen.draws[0].source.width, 4) << "back to the animation";
}

// An item counts the steps its parts coast without visiting them, and their frames move on meanwhile: a draw and
// a trail's ghost show the frame the part has reached, as its animation read afresh gives it.
TEST_F(AnimatedPartTest, ADrawAndAGhostShowTheFrameACoastingPartReached) {
    World().Clock().SetStep(0.01f);
    std::set<int> drawnFrames;
    for (int i = 1; i <= 120; ++i) {
        boss->Update();
        if (i % 7 == 0) {
            DrawLog screen;
            Plix::Graphics g(&screen);
            legs->Draw(g);
            ASSERT_EQ(screen.draws.size(), 1u);
            const int drawn = screen.draws[0].source.x / 4;
            EXPECT_EQ(drawn, legs->GetAnimation()->GetFrameIndex()) << "drawn after step " << i;
            drawnFrames.insert(drawn);
        }
        if (i % 11 == 0) {
            TakeGhost(0);
            EXPECT_EQ(legs->GetGhosts().back().frame->x / 4, legs->GetAnimation()->GetFrameIndex())
                << "taken after step " << i;
            trail.Fade(255.0f);
        }
    }
    EXPECT_EQ(drawnFrames.size(), 3u) << "the frames the run shows before its end were drawn";
}

TEST_F(AnimatedPartTest, PausedPartsHoldTheirFrame) {
    World().Clock().SetStep(0.1f);
    boss->Update();
    const int frame = legs->GetAnimation()->GetFrameIndex();
    EXPECT_TRUE(legs->PauseAnimation());
    EXPECT_FALSE(legs->PauseAnimation());
    boss->Update();
    EXPECT_EQ(legs->GetAnimation()->GetFrameIndex(), frame);
    EXPECT_TRUE(legs->ResumeAnimation());
    EXPECT_FALSE(legs->ResumeAnimation());
    boss->Update();
    EXPECT_EQ(legs->GetAnimation()->GetFrameIndex(), frame + 1);
}

}  // namespace
