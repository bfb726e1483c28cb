#include "engine/ui/kc_candy_widget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/effects/effect_constants.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"

namespace {

using enginetest::kEffectXml;

class CandyWidgetTest : public testing::Test {
protected:
    CandyWidgetTest() : here(dir.path())
    {
        enginetest::WritePicture(dir, "red.png", 4, 4, 0xFFFF0000);
        enginetest::WritePicture(dir, "blue.png", 4, 4, 0xFF0000FF);
        registry.Register("red", "red.png");
        registry.Register("blue", "blue.png");
        ResetEffectConstants();
        LoadEffectBytes(kEffectXml);
    }
    ~CandyWidgetTest() override
    {
        UnloadEffectFile();
        ResetEffectConstants();
    }

    // A picture of the registered id drawn over its whole 4 x 4 source.
    KCTexture* Picture(const std::string& id)
    {
        auto* texture = new KCTexture;
        texture->ResetToImage(registry.Find(id));
        texture->SetSrcRect(Rect(0, 0, 4, 4));
        return texture;
    }
    int Locks(const std::string& id) { return registry.Find(id).GetDesc()->GetLockCount(); }

    // A shown dialog at (13, 21) in a manager of its own, holding one shown leaf at (100, 40) with a red picture in
    // layer 0 and a blue one in layer 2; shape (null: nothing) sets it up further before two walks bring the leaf to
    // rest.
    struct LeafTree {
        Plix::WidgetManager manager{nullptr};
        KCCandyWidget dialog{nullptr};
        KCCandyWidget* child = nullptr;
    };
    void BuildLeafTree(LeafTree& t, const std::function<KCCandyWidget*(KCCandyWidget* parent)>& make,
                       const std::function<void(LeafTree&)>& shape)
    {
        t.dialog.Resize(13, 21, 300, 200);
        t.dialog.SetVisible(true);
        t.child = make(&t.dialog);
        t.dialog.AddChild("child", t.child);
        t.child->SetVisible(true);
        t.child->Resize(100, 40, 10, 12);
        if (shape) {
            shape(t);
        }
        t.child->AddTexture(0, Picture("red"));
        t.child->AddTexture(2, Picture("blue"));
        t.manager.AddChild(&t.dialog);
        t.manager.UpdateFrame();
        t.manager.UpdateFrame();
    }

    // A widget loaded from the attributes of one element.
    std::unique_ptr<KCCandyWidget> Load(const std::string& element, KCCandyWidget* parent = nullptr)
    {
        auto document = enginetest::ParseXml(element);
        auto widget = std::make_unique<KCCandyWidget>(parent);
        widget->LoadXml(XmlSelectNode(document->Node(), "element"));
        return widget;
    }

    testing_support::TempDir dir;
    pak_test::CurrentDir here;
    enginetest::PictureApp app;
    TextureRegistry registry{&app};
};

TEST_F(CandyWidgetTest, ScreenRectangleComposesAlongTheParentChainAndIsClippedToTheParent)
{
    struct Geometry {
        int x, y, w, h;
        float scale;
        int px, py, ox, oy;
    };
    const struct {
        const char* name;
        Geometry parent;
        Geometry child;
        Rect expected;  // the child's screen rectangle
    } cases[] = {
        {"plain offsets add up", {10, 20, 200, 200, 1, 0, 0, 0, 0}, {5, 6, 10, 10, 1, 0, 0, 0, 0}, {15, 26, 10, 10}},
        {"an effect offset moves the child", {10, 20, 200, 200, 1, 0, 0, 0, 0}, {5, 6, 10, 10, 1, 0, 0, 3, -4},
         {18, 22, 10, 10}},
        {"scale 2 about the child's own corner", {0, 0, 300, 300, 1, 0, 0, 0, 0},
         {100, 100, 10, 10, 2, 100, 100, 0, 0}, {100, 100, 20, 20}},
        {"the parent's scale reaches the child", {0, 0, 100, 100, 2, 0, 0, 0, 0}, {10, 10, 10, 10, 1, 0, 0, 0, 0},
         {20, 20, 20, 20}},
        {"clipped to the parent", {0, 0, 50, 50, 1, 0, 0, 0, 0}, {40, 45, 20, 20, 1, 0, 0, 0, 0}, {40, 45, 10, 5}},
        {"entirely outside the parent", {0, 0, 50, 50, 1, 0, 0, 0, 0}, {80, 80, 10, 10, 1, 0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KCCandyWidget parent(nullptr);
        auto* child = new KCCandyWidget(&parent);
        parent.AddChild("child", child);
        for (auto [w, g] : {std::pair{&parent, c.parent}, std::pair{child, c.child}}) {
            w->Resize(g.x, g.y, g.w, g.h);
            w->SetScale(g.scale);
            w->SetScalePointX(g.px);
            w->SetScalePointY(g.py);
            w->SetOffsetX(g.ox);
            w->SetOffsetY(g.oy);
        }
        parent.MarkTransformDirty();
        EXPECT_EQ(child->GetScreenRect(), c.expected);
    }
}

// The same bits, zeros' signs included.
bool SameBits(const Plix::Matrix3x3& a, const Plix::Matrix3x3& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

TEST_F(CandyWidgetTest, AWidgetOnlyMovedHasTheGeneralProductsTransformAndBounds)
{
    // Parents that turn, scale or only move; children moved, offset, or turned about a point.
    const struct {
        float parentAngle, parentScale;
        int parentX, parentY;
        int x, y, w, h, ox, oy, spx;
    } cases[] = {
        {0, 1, 0, 0, 17, 715, 48, 48, 0, 0, 0},        {0, 1, 10, -20, -3, 5, 10, 10, -4, 6, 0},
        {0, 2, 3, 4, 7, 9, 0, 12, 0, 0, 0},            {30, 1, 100, 50, 5, 6, 20, 10, 1, 1, 0},
        {0, 0.5f, 1, 1, 3, 3, 7, 7, 0, 0, 0},          {0, 1, 0, 0, 16777215, -16777217, 3, 3, 2, 2, 0},
        {0, 1, 0, 0, 40, 40, 10, 10, 0, 0, 5},         {45, 3, -7, 2, -100, 200, 1, 1, 0, 0, 0},
        {0, 1, 2000000000, 0, 2000000000, 9, 5, 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "child at " << c.x << ", " << c.y << " under a parent turned "
                                        << c.parentAngle << ", scaled " << c.parentScale);
        KCCandyWidget parent(nullptr);
        auto* child = new KCCandyWidget(&parent);
        parent.AddChild("child", child);
        parent.Resize(c.parentX, c.parentY, 1024, 768);
        parent.mAngle = c.parentAngle;
        parent.SetScale(c.parentScale);
        parent.MarkTransformDirty();
        child->Resize(c.x, c.y, c.w, c.h);
        child->SetOffsetX(c.ox);
        child->SetOffsetY(c.oy);
        child->SetScalePointX(c.spx);
        child->MarkTransformDirty();

        // T(p) · T(x + ox − p), the identity translated, times the parent's transform.
        Plix::Matrix3x3 local;
        local.Translate(static_cast<float>(c.x + c.ox - c.spx), static_cast<float>(c.y + c.oy));
        if (c.spx != 0) {
            local.Translate(static_cast<float>(c.spx), 0);
        }
        const Plix::Matrix3x3 expected = parent.GetTransform().Multiply(local);
        const Plix::Matrix3x3 transform = child->GetTransform();
        EXPECT_TRUE(SameBits(transform, expected));

        // The bounds of a translation against the general walk over the corners: the same mapping of points
        // with a negative zero where TransformPoint does not look, which no translation holds.
        Plix::Matrix3x3 general = transform;
        general.m[2][0] = -0.0f;
        EXPECT_EQ(child->GetScreenRect(), child->GetBoundsForTransform(general));
    }

    // Translations by amounts that round, are far beyond the screen or the int range, or are zeros of either sign,
    // of widgets of every kind of size.
    KCCandyWidget parent(nullptr);
    parent.Resize(0, 0, 1 << 30, 1 << 30);
    auto* child = new KCCandyWidget(&parent);
    parent.AddChild("child", child);
    const float amounts[] = {0.0f, -0.0f, 0.3f, -0.7f, 2.5f, -1e-30f, 1000.49f, 16777217.0f, -3e9f, 1e38f, 3e38f};
    const int sizes[] = {0, 1, 48, -5, 2000000000};
    for (const float tx : amounts)
        for (const float ty : amounts)
            for (std::size_t i = 0; i < std::size(sizes); ++i) {
                child->Resize(0, 0, sizes[i], sizes[(i + 2) % std::size(sizes)]);
                Plix::Matrix3x3 translation;
                translation.m[0][2] = tx;
                translation.m[1][2] = ty;
                Plix::Matrix3x3 general = translation;
                general.m[2][1] = -0.0f;
                EXPECT_EQ(child->GetBoundsForTransform(translation), child->GetBoundsForTransform(general))
                    << "by " << tx << ", " << ty << ", size " << child->width << " x " << child->height;
            }
}

TEST_F(CandyWidgetTest, WithoutParentTheTransformIsThePositionAndRotationTurnsAboutTheScalePoint)
{
    KCCandyWidget widget(nullptr);
    widget.Resize(30, 40, 10, 20);
    const Plix::Matrix3x3& m = widget.GetTransform();
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[0][2], 30.0f);
    EXPECT_EQ(m.m[1][2], 40.0f);

    // A quarter turn about the widget's own corner maps (w, 0) upward: the 10 x 20 box becomes 20 x 10.
    widget.mAngle = 90;
    widget.SetScalePointX(30);
    widget.SetScalePointY(40);
    widget.MarkTransformDirty();
    const Rect rect = widget.GetScreenRect();
    EXPECT_EQ(rect.width, 20);
    EXPECT_EQ(rect.height, 10);
    EXPECT_EQ(rect.y, 30);

    // A size and scale beyond reason (from a hostile file) are held where the rectangle arithmetic stays exact.
    widget.mAngle = 0;
    widget.Resize(10, 10, 10, 2000000000);
    widget.SetScale(2);
    widget.MarkTransformDirty();
    const Rect huge = widget.GetScreenRect();
    EXPECT_EQ(huge.y + huge.height, 1 << 28);
}

TEST_F(CandyWidgetTest, OpacityMultipliesAlongTheChainAndStaysInRange)
{
    const struct {
        float parent, child;
        int alpha;
    } cases[] = {{0.5f, 0.5f, 63}, {1, 1, 255}, {1, -0.25f, 0}, {1, 1.5f, 255}, {2, 0.5f, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent << " x " << c.child);
        KCCandyWidget parent(nullptr);
        auto* child = new KCCandyWidget(&parent);
        parent.AddChild("c", child);
        parent.SetAlpha(c.parent);
        child->SetAlpha(c.child);
        Plix::MemoryImage image(&app);
        image.Create(8, 8);
        Plix::Graphics g(&image);
        child->ApplyOpacity(g);
        EXPECT_EQ(g.GetColor(), Color(255, 255, 255, c.alpha));
        EXPECT_TRUE(g.GetColorizeImages());
    }
}

TEST_F(CandyWidgetTest, DrawsItsLayersInOrderThroughTheScreenTransform)
{
    KCCandyWidget parent(nullptr);
    parent.Resize(10, 10, 40, 40);
    auto* child = new KCCandyWidget(&parent);
    parent.AddChild("pic", child);
    child->Resize(4, 6, 4, 4);
    child->AddTexture(3, Picture("blue"));
    child->AddTexture(0, Picture("red"));
    child->AddTexture(0, nullptr);
    EXPECT_NE(child->GetTexture(0, 0), nullptr);
    EXPECT_EQ(child->GetTexture(0, 1), nullptr);
    EXPECT_EQ(child->GetTexture(2, 0), nullptr) << "no layer 2";
    EXPECT_NE(child->GetTexture(3, 0), nullptr);
    child->GetTexture(3, 0)->mSrcRect = Rect(0, 0, 2, 4);  // blue covers the left half only, over red

    parent.SetVisible(true);
    child->SetVisible(true);
    child->Update();

    Plix::MemoryImage screen(&app);
    screen.Create(64, 64);
    Plix::Graphics g(&screen);
    child->Draw(g);
    auto at = [&](int x, int y) { return screen.GetBits()[y * 64 + x] & 0xFFFFFF; };
    // Pixels well inside the 4 x 4 box at (14, 16) and clearly outside it.
    EXPECT_EQ(at(14, 16), 0x0000FFu) << "layer 3 over layer 0";
    EXPECT_EQ(at(16, 18), 0xFF0000u);
    EXPECT_EQ(at(13, 16), 0u);
    EXPECT_EQ(at(19, 16), 0u);
    EXPECT_EQ(at(14, 21), 0u);

    // The parent slides: the child draws where the parent went.
    parent.Move(30, 30);
    child->Update();
    screen.Clear();
    child->Draw(g);
    EXPECT_EQ(at(34, 36), 0x0000FFu);
    EXPECT_EQ(at(14, 16), 0u);
}

// A picture laid out below its size (drawn larger than it shows, for an effect that enlarges it) is sampled
// smoothly: narrowed columns of red and blue blend, where nearest sampling would keep some and drop others.
TEST_F(CandyWidgetTest, APictureLaidOutBelowItsSizeIsSampledSmoothly)
{
    ImageLib::Image stripes;
    stripes.Allocate(8, 8);
    for (int i = 0; i < 64; ++i)
        stripes.GetBits()[i] = i % 2 ? 0xFF0000FFu : 0xFFFF0000u;
    dir.write("stripes.png", "");
    ASSERT_TRUE(WritePngImage(dir.file("stripes.png"), stripes));
    registry.Register("stripes", "stripes.png");

    for (const char* scale : {"0.625", "1"}) {
        SCOPED_TRACE(scale);
        auto widget = Load(std::string("<element width='8' height='8' visible='1' scale='") + scale + "'/>");
        auto* texture = new KCTexture;
        texture->ResetToImage(registry.Find("stripes"));
        texture->SetSrcRect(Rect(0, 0, 8, 8));
        widget->AddTexture(0, texture);
        widget->SetVisible(true);
        widget->Update();

        Plix::MemoryImage screen(&app);
        screen.Create(32, 32);
        Plix::Graphics g(&screen);
        widget->Draw(g);
        EXPECT_FALSE(g.GetLinearBlend()) << "the context is left as it was";
        int blended = 0;
        for (int x = 0; x < 4; ++x) {
            const uint32_t pixel = screen.GetBits()[1 * 32 + x] & 0xFFFFFF;
            ASSERT_NE(pixel, 0u) << x;
            blended += (pixel & 0xFF0000) != 0 && (pixel & 0xFF) != 0;
        }
        if (std::string(scale) == "1")
            EXPECT_EQ(blended, 0);
        else
            EXPECT_GE(blended, 2);
    }
}

TEST_F(CandyWidgetTest, PicturesAreLockedExactlyWhileVisibleInTheTree)
{
    KCCandyWidget parent(nullptr);
    parent.AddTexture(0, Picture("red"));
    auto* child = new KCCandyWidget(&parent);
    child->AddTexture(0, Picture("blue"));
    parent.AddChild("c", child);

    child->SetVisible(true);
    EXPECT_EQ(Locks("blue"), 0) << "the parent is hidden";
    parent.SetVisible(true);
    EXPECT_EQ(Locks("red"), 1);
    EXPECT_EQ(Locks("blue"), 1);
    parent.SetVisible(false);
    EXPECT_EQ(Locks("red"), 0);
    EXPECT_EQ(Locks("blue"), 0);
    EXPECT_TRUE(child->visible) << "the child keeps its own flag";
    parent.SetVisible(true);
    child->SetVisible(false);
    EXPECT_EQ(Locks("blue"), 0);
    EXPECT_EQ(Locks("red"), 1);
}

TEST_F(CandyWidgetTest, AChildUnderATakenNameMovesAndActivatesLikeTheFirst)
{
    KCCandyWidget parent(nullptr);
    parent.Resize(0, 0, 200, 200);
    auto* first = new KCCandyWidget(&parent);
    auto* second = new KCCandyWidget(&parent);
    second->AddTexture(0, Picture("blue"));
    parent.AddChild("same", first);
    parent.AddChild("same", second);
    EXPECT_EQ(parent.FindChild("same"), first);
    EXPECT_EQ(parent.FindChild("other"), nullptr);
    second->Resize(10, 10, 5, 5);
    second->SetVisible(true);

    EXPECT_EQ(second->GetScreenRect(), Rect(10, 10, 5, 5));
    parent.Move(20, 0);
    EXPECT_EQ(second->GetScreenRect(), Rect(30, 10, 5, 5));
    parent.SetVisible(true);
    EXPECT_EQ(Locks("blue"), 1);
    parent.SetVisible(false);
    EXPECT_EQ(Locks("blue"), 0);

    // Deleting the first hands the name on and leaves no trace of it with the effects.
    delete first;
    EXPECT_EQ(parent.FindChild("same"), second);
    ASSERT_EQ(parent.GetChildEffects().size(), 1u);
    EXPECT_EQ(parent.GetChildEffects()[0].child, second);
}

TEST_F(CandyWidgetTest, ReadsTheCommonAttributes)
{
    auto widget = Load("<element x='3' y='4' width='50' height='60' has_alpha='0' mousevisible='0' "
                       "scalepointx='7' scalepointy='8' scale='1.5' effect='dialog'/>");
    EXPECT_EQ(widget->mBaseRect, Rect(3, 4, 50, 60));
    EXPECT_EQ(widget->GetRect(), Rect(3, 4, 50, 60));
    EXPECT_FALSE(widget->visible) << "no visible attribute: a new widget is hidden";
    EXPECT_FALSE(widget->hasAlpha);
    EXPECT_FALSE(widget->mouseVisible);
    EXPECT_EQ(widget->GetScalePointX(), 7);
    EXPECT_EQ(widget->GetScalePointY(), 8);
    EXPECT_EQ(widget->GetScale(), 1.5f);
    ASSERT_NE(widget->GetEffect(), nullptr);
    EXPECT_EQ(widget->GetEffect()->GetOwner(), static_cast<KCIEffect*>(widget.get()));
    EXPECT_EQ(widget->GetEffect()->GetBinding(kBindWidget), widget.get());

    auto plain = Load("<element visible='1' effect='no_such_effect'/>");
    EXPECT_TRUE(plain->visible);
    EXPECT_TRUE(plain->hasAlpha);
    EXPECT_TRUE(plain->mouseVisible);
    EXPECT_EQ(plain->GetEffect(), nullptr);
    EXPECT_EQ(plain->GetScale(), 1.0f);
}

TEST_F(CandyWidgetTest, ShowAndHideRunThroughTheEffectToTheirEndState)
{
    auto widget = Load("<element width='10' height='10' effect='dialog'/>");
    widget->Show();
    EXPECT_TRUE(widget->visible) << "the effect shows it at once";
    EXPECT_TRUE(widget->IsShowing());
    for (int i = 0; i < 25; ++i) widget->Update();  // 10 ms steps
    const float halfway = widget->GetAlpha();
    EXPECT_NEAR(halfway, 0.5f, 0.05f);
    widget->Show();  // ignored while "onshow" runs: the fade does not start over
    EXPECT_EQ(widget->GetAlpha(), halfway);
    for (int i = 0; i < 30; ++i) widget->Update();
    EXPECT_EQ(widget->GetAlpha(), 1.0f);

    widget->Hide();
    EXPECT_TRUE(widget->IsHiding());
    EXPECT_TRUE(widget->visible);
    for (int i = 0; i < 60; ++i) widget->Update();
    EXPECT_FALSE(widget->visible);
    EXPECT_FALSE(widget->IsHiding()) << "the real change of visibility clears the flag";

    // Without an effect both act at once.
    KCCandyWidget plain(nullptr);
    plain.Show();
    EXPECT_TRUE(plain.visible);
    EXPECT_FALSE(plain.IsShowing());
    plain.Hide();
    EXPECT_FALSE(plain.visible);
}

TEST_F(CandyWidgetTest, AnEffectMovesTheTransformsBelowItOnlyWhileItRuns)
{
    // A hidden dialog whose effect slides it from -200 to 200, with a plain child.
    Plix::WidgetManager manager(nullptr);
    KCCandyWidget dialog(nullptr);
    dialog.Resize(10, 0, 100, 100);
    dialog.SetEffect(CreateEffect("slide"));
    auto* child = new KCCandyWidget(&dialog);
    dialog.AddChild("child", child);
    child->SetVisible(true);
    child->Resize(5, 5, 10, 10);
    child->AddTexture(0, Picture("red"));
    manager.AddChild(&dialog);
    const auto pictureX = [child] { return child->GetTexture(0, 0)->mTransform.m[0][2]; };
    manager.UpdateFrame();
    EXPECT_EQ(pictureX(), 15.0f);

    // At rest the effect leaves the child out of the walk.
    uint32_t before = child->updateCount;
    manager.UpdateFrame();
    manager.UpdateFrame();
    EXPECT_EQ(child->updateCount, before);

    // While it runs, the child's pictures follow the dialog's offset at every update, to its end.
    ASSERT_TRUE(dialog.SendEffectMessage("go"));
    for (int i = 0; i < 5; ++i) {
        manager.UpdateFrame();
        EXPECT_EQ(pictureX(), 15.0f + static_cast<float>(dialog.GetOffsetX())) << "update " << i;
    }
    for (int i = 0; i < 20; ++i) manager.UpdateFrame();
    EXPECT_EQ(dialog.GetOffsetX(), 200);
    EXPECT_EQ(pictureX(), 215.0f);
    before = child->updateCount;
    manager.UpdateFrame();
    EXPECT_EQ(child->updateCount, before) << "at rest again";

    // A setter wakes what it moves.
    child->SetOffsetX(3);
    manager.UpdateFrame();
    EXPECT_EQ(pictureX(), 218.0f);
    dialog.SetScalePointX(10);
    dialog.SetScale(2.0f);
    manager.UpdateFrame();
    EXPECT_EQ(pictureX(), 10.0f + 2.0f * (200.0f + 8.0f)) << "about the scale point";
}

TEST_F(CandyWidgetTest, ContentOffsetShiftsWhatIsDrawnInsideTheUnshiftedParent)
{
    KCCandyWidget parent(nullptr);
    parent.Resize(0, 0, 100, 100);
    auto* child = new KCCandyWidget(&parent);
    parent.AddChild("c", child);
    child->Resize(90, 0, 20, 10);
    child->AddTexture(0, Picture("red"));
    parent.SetContentOffset(-50, 0);
    child->Update();
    EXPECT_EQ(child->GetTexture(0, 0)->mTransform.m[0][2], 40.0f);
    EXPECT_EQ(child->GetTexture(0, 0)->mClipRect, Rect(40, 0, 20, 10));
}

// A class of its own may do anything in its update.
struct OwnClass : KCCandyWidget {
    using KCCandyWidget::KCCandyWidget;
    void Update() override { KCCandyWidget::Update(); }
};

TEST_F(CandyWidgetTest, AHiddenWidgetIsLeftOutOfTheWalkOnlyWhileItsUpdateWouldChangeNothing)
{
    const struct {
        const char* name;
        std::function<KCCandyWidget*(KCCandyWidget* parent)> make;
        bool rests;
    } cases[] = {
        {"plain", [](KCCandyWidget* p) { return new KCCandyWidget(p); }, true},
        {"with an effect at rest",
         [](KCCandyWidget* p) {
             auto* w = new KCCandyWidget(p);
             w->SetEffect(CreateEffect("dialog"));
             return w;
         },
         true},
        {"with an effect at work (its timers run hidden)",
         [](KCCandyWidget* p) {
             auto* w = new KCCandyWidget(p);
             w->SetEffect(CreateEffect("back"));
             w->SendEffectMessage("restart");
             return w;
         },
         false},
        {"with an animated picture",
         [this](KCCandyWidget* p) {
             auto* w = new KCCandyWidget(p);
             KCTexture* picture = Picture("blue");
             picture->mFps = 10;
             picture->mFrameCount = 3;
             w->AddTexture(1, picture);
             return w;
         },
         false},
        {"of a class of its own", [](KCCandyWidget* p) { return new OwnClass(p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plix::WidgetManager manager(nullptr);
        KCCandyWidget dialog(nullptr);  // hidden, as every new widget
        dialog.Resize(10, 0, 100, 100);
        KCCandyWidget* child = c.make(&dialog);
        dialog.AddChild("child", child);
        child->SetVisible(true);
        child->Resize(5, 5, 10, 10);
        child->AddTexture(0, Picture("red"));
        manager.AddChild(&dialog);
        // The first walks take up what the set-up wrote.
        manager.UpdateFrame();
        manager.UpdateFrame();
        const uint32_t before = child->updateCount;
        manager.UpdateFrame();
        manager.UpdateFrame();
        EXPECT_EQ(child->updateCount - before, c.rests ? 0u : 2u);

        // Moved while hidden: its pictures follow at the next update, before anything shows it.
        child->Move(20, 5);
        manager.UpdateFrame();
        EXPECT_EQ(child->GetTexture(0, 0)->mTransform.m[0][2], 30.0f);
        EXPECT_EQ(child->GetTexture(0, 0)->mClipRect, Rect(30, 5, 10, 10));
    }
}

TEST_F(CandyWidgetTest, AMoveOfALeafAtRestHandsItsPicturesWhatItsUpdateWould)
{
    const struct {
        const char* name;
        std::function<KCCandyWidget*(KCCandyWidget* parent)> make;
        float parentAngle, parentScale;
        int contentDX;
        bool sleeps;  // left out of the walk after the move, else updated once a step
    } cases[] = {
        {"plain, under a parent only moved", [](KCCandyWidget* p) { return new KCCandyWidget(p); }, 0, 1, 0, true},
        {"a button", [](KCCandyWidget* p) { return new KCButton(p); }, 0, 1, 0, true},
        {"under a parent turned and scaled", [](KCCandyWidget* p) { return new KCCandyWidget(p); }, 30, 1.5f, 0,
         true},
        // Its update hands on a shifted transform's bounds, never marked taken: it is walked every step.
        {"with its content shifted", [](KCCandyWidget* p) { return new KCButton(p); }, 0, 1, 7, false},
        // It may place more in its update: it is woken by the move.
        {"of a class of its own", [](KCCandyWidget* p) { return new OwnClass(p); }, 0, 2, 0, false},
    };
    // Slides, a jump, two moves in one step, a move back to where it stood and one off the parent.
    const std::vector<std::vector<std::pair<int, int>>> steps = {
        {{97, 40}}, {{94, 40}}, {{91, 40}}, {{-3, 41}, {200, 41}}, {{200, 41}}, {{5, 5}}, {{5000, -70}}};
    // Outside the window, or in it (the moves then in a batch of moves, which slides off the pointer take by a
    // shorter way still): off the leaf's rows, on them off its path, on its path.
    // The leaf's enters and leaves of the pointer wake it.
    const struct {
        const char* name;
        bool inWindow;
        int x, y;
        bool wakes;
    } pointers[] = {{"outside", false, 0, 0, false}, {"off its rows", true, 109, 30, false},
                    {"off its path", true, 20, 66, false}, {"on its path", true, 109, 66, true}};
    for (const auto& c : cases) {
        for (const auto& pointer : pointers) {
            SCOPED_TRACE(std::string(c.name) + ", the pointer " + pointer.name);
            // The same tree twice: one's moves take the shortcut, the other's are marked for the update first.
            LeafTree trees[2];
            for (LeafTree& t : trees) {
                BuildLeafTree(t, c.make, [&c](LeafTree& shaped) {
                    shaped.dialog.mAngle = c.parentAngle;
                    shaped.dialog.SetScale(c.parentScale);
                    shaped.child->SetContentOffset(c.contentDX, 0);
                });
                if (pointer.inWindow) {
                    t.manager.HandleMouseMove(pointer.x, pointer.y);
                }
            }
            for (const auto& moves : steps) {
                const uint32_t before = trees[0].child->updateCount;
                {
                    const Plix::WidgetManager::MoveBatch batch(&trees[0].manager);
                    for (const auto& [x, y] : moves) {
                        trees[0].child->Move(x, y);
                        trees[1].child->MarkTransformDirty();
                        trees[1].child->Move(x, y);
                    }
                }
                EXPECT_EQ(trees[0].dialog.GetChildPlaceChanges(), trees[1].dialog.GetChildPlaceChanges());
                EXPECT_EQ(trees[0].child->dirty, trees[1].child->dirty);
                EXPECT_EQ(trees[0].manager.overWidget == trees[0].child, trees[1].manager.overWidget == trees[1].child);
                for (LeafTree& t : trees) {
                    t.manager.UpdateFrame();
                }
                if (!pointer.wakes) {
                    EXPECT_EQ(trees[0].child->updateCount - before, c.sleeps ? 0u : 1u);
                }
                for (const int layer : {0, 2}) {
                    const KCTexture* shortcut = trees[0].child->GetTexture(layer, 0);
                    const KCTexture* marked = trees[1].child->GetTexture(layer, 0);
                    EXPECT_TRUE(SameBits(shortcut->mTransform, marked->mTransform));
                    EXPECT_EQ(shortcut->mClipRect, marked->mClipRect);
                }
                EXPECT_EQ(trees[0].child->GetScreenRect(), trees[1].child->GetScreenRect());
            }
        }
    }
}

// A leaf under a parent translated by whole numbers is placed by integer sums while every sum stays below 2^24,
// else by the float arithmetic of the general way; the two trees (one moved at rest, the other marked first and so
// placed the general way) agree to the bit about the edges of that range, with offsets, and under a turned parent.
TEST_F(CandyWidgetTest, ALeafMovedUnderAWholeTranslationIsPlacedAsTheGeneralWayPlacesIt)
{
    constexpr int kEdge = 1 << 24;
    const struct {
        const char* name;
        int parentX, parentY;
        float parentAngle;
        int width, offsetX;
        std::vector<std::pair<int, int>> moves;
    } cases[] = {
        {"slides in the middle", 13, 21, 0, 10, 0, {{97, 40}, {94, 40}, {91, 40}, {-5, -7}}},
        {"about the edge of exact sums", kEdge - 100, -kEdge + 50, 0, 10,
         0, {{80, -40}, {95, -55}, {99, -49}, {100, -51}, {101, -60}, {-3, 0}}},
        {"a parent beyond the edge", kEdge + 1, 3, 0, 10, 0, {{0, 0}, {7, 1}, {-kEdge, 2}}},
        {"a width at the edge", 0, 0, 0, kEdge, 0, {{1, 1}, {-1, 1}}},
        {"with an offset of its own", 30, -21, 0, 13, kEdge - 90,
         {{50, 5}, {60, 5}, {101, 5}, {103, 5}, {106, 5}, {109, 5}}},
        {"under a turned parent", 13, 21, 90, 10, 0, {{97, 40}, {94, 40}}},
        {"far out, where positions are held", 1 << 27, 1 << 27, 0, 10, 0, {{1 << 27, 0}, {(1 << 27) + 3, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct Tree {
            KCCandyWidget dialog{nullptr};
            KCCandyWidget* child = nullptr;
        } trees[2];
        for (Tree& t : trees) {
            t.dialog.Resize(c.parentX, c.parentY, 3000, 2000);
            t.dialog.mAngle = c.parentAngle;
            t.dialog.MarkTransformDirty();
            t.child = new KCCandyWidget(&t.dialog);
            t.dialog.AddChild("child", t.child);
            t.child->Resize(5, 5, c.width, 12);
            t.child->SetOffsetX(c.offsetX);
            t.child->AddTexture(0, Picture("red"));
            t.child->Update();  // takes the offset up, hands the transform on: at rest
        }
        for (const auto& [x, y] : c.moves) {
            SCOPED_TRACE(x);
            trees[0].child->Move(x, y);
            trees[1].child->MarkTransformDirty();
            trees[1].child->Move(x, y);
            trees[1].child->Update();
            EXPECT_TRUE(SameBits(trees[0].child->GetTransform(), trees[1].child->GetTransform()));
            EXPECT_EQ(trees[0].child->GetScreenRect(), trees[1].child->GetScreenRect());
            const KCTexture* moved = trees[0].child->GetTexture(0, 0);
            const KCTexture* marked = trees[1].child->GetTexture(0, 0);
            EXPECT_TRUE(SameBits(moved->mTransform, marked->mTransform));
            EXPECT_EQ(moved->mClipRect, marked->mClipRect);
        }
    }
}

// A moved leaf's pictures are owed its new transform until something reads them. Whatever happens between the
// move and the read, they show what they would had they been handed it at the move: one tree's pictures are read
// right after every move, the other's only once the step's events are through.
TEST_F(CandyWidgetTest, PicturesOwedAMoveShowWhatTheMoveHandedThemWhateverCameBetween)
{
    const struct {
        const char* name;
        std::function<void(KCCandyWidget& dialog, KCCandyWidget& child)> between;
    } cases[] = {
        {"nothing", [](KCCandyWidget&, KCCandyWidget&) {}},
        {"the parent moved, then the child's transform asked",
         [](KCCandyWidget& dialog, KCCandyWidget& child) {
             dialog.Move(40, 9);
             child.GetScreenRect();
         }},
        {"the parent turned and scaled",
         [](KCCandyWidget& dialog, KCCandyWidget& child) {
             dialog.mAngle = 20;
             dialog.SetScale(1.5f);
             dialog.MarkTransformDirty();
             child.GetScreenRect();
         }},
        {"the child's offset written", [](KCCandyWidget&, KCCandyWidget& child) { child.SetOffsetX(6); }},
        {"its content shifted", [](KCCandyWidget&, KCCandyWidget& child) { child.SetContentOffset(-5, 2); }},
        {"a picture added", [this](KCCandyWidget&, KCCandyWidget& child) { child.AddTexture(1, Picture("red")); }},
        {"moved again", [](KCCandyWidget&, KCCandyWidget& child) { child.Move(child.x + 3, child.y); }},
        {"resized", [](KCCandyWidget&, KCCandyWidget& child) { child.Resize(child.x, child.y, 30, 12); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeafTree trees[2];
        for (LeafTree& t : trees) {
            BuildLeafTree(t, [](KCCandyWidget* p) { return new KCButton(p); }, nullptr);
        }
        const auto same = [&trees](const char* when) {
            SCOPED_TRACE(when);
            for (const int layer : {0, 1, 2}) {
                const KCTexture* late = trees[0].child->GetTexture(layer, 0);
                const KCTexture* early = trees[1].child->GetTexture(layer, 0);
                ASSERT_EQ(late == nullptr, early == nullptr);
                if (late) {
                    EXPECT_TRUE(SameBits(late->mTransform, early->mTransform)) << "layer " << layer;
                    EXPECT_EQ(late->mClipRect, early->mClipRect) << "layer " << layer;
                }
            }
        };
        for (const int x : {97, 94, -4, 290}) {
            for (LeafTree& t : trees) {
                t.child->Move(x, 40);
            }
            trees[1].child->GetTexture(0, 0);  // read at once
            c.between(trees[0].dialog, *trees[0].child);
            c.between(trees[1].dialog, *trees[1].child);
            same("before the update");
            for (LeafTree& t : trees) {
                t.manager.UpdateFrame();
            }
            same("after the update");
        }
    }
}

// A widget whose effect is quiet is left out of the walk; whatever may set the effect to work again takes it up,
// and it plays as a widget that is never left out (a class of its own) does, step by step.
TEST_F(CandyWidgetTest, AWidgetWithAQuietEffectRestsAndWakesAsTheEffectMayRun)
{
    struct NeverRests : KCCandyWidget {
        using KCCandyWidget::KCCandyWidget;
        void Update() override { KCCandyWidget::Update(); }
    };
    struct Tree {
        Plix::WidgetManager manager{nullptr};
        KCCandyWidget dialog{nullptr};
        KCCandyWidget* child = nullptr;
    };
    const auto build = [this](Tree& tree, KCCandyWidget* child) {
        tree.dialog.Resize(10, 0, 100, 100);
        tree.child = child;
        tree.dialog.AddChild("child", child);
        child->SetVisible(true);
        child->Resize(5, 5, 10, 10);
        child->AddTexture(0, Picture("red"));
        child->SetEffect(CreateEffect("slide"));
        tree.manager.AddChild(&tree.dialog);
    };
    Tree resting;
    Tree awake;
    build(resting, new KCCandyWidget(&resting.dialog));
    build(awake, new NeverRests(&awake.dialog));

    const struct {
        const char* name;
        std::function<void(KCCandyWidget&)> act;
    } steps[] = {
        {"nothing", [](KCCandyWidget&) {}},
        {"a message starts the timer", [](KCCandyWidget& w) { w.SendEffectMessage("go"); }},
        {"a message that finds no timer at work", [](KCCandyWidget& w) { w.SendEffectMessage("go"); }},
        {"the finished timer rewound", [](KCCandyWidget& w) { w.GetEffect()->GetTimer(0)->Rewind(); }},
        {"the timer stopped, rewound and set running",
         [](KCCandyWidget& w) {
             KCTimer* timer = w.GetEffect()->GetTimer(0);
             timer->SetRunning(false);
             timer->Rewind();
             timer->SetRunning(true);
         }},
        {"the alpha written from outside", [](KCCandyWidget& w) { w.SetAlpha(0.5f); }},
        {"the offset written from outside", [](KCCandyWidget& w) { w.SetOffsetX(-7); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*resting.child);
        step.act(*awake.child);
        for (int i = 0; i < 15; ++i) {
            resting.manager.UpdateFrame();
            awake.manager.UpdateFrame();
            SCOPED_TRACE(i);
            KCCandyWidget& r = *resting.child;
            KCCandyWidget& a = *awake.child;
            EXPECT_EQ(r.GetOffsetX(), a.GetOffsetX());
            EXPECT_EQ(r.GetAlpha(), a.GetAlpha());
            EXPECT_EQ(r.GetEffect()->GetActivity(), a.GetEffect()->GetActivity());
            EXPECT_EQ(r.GetEffect()->GetTimer(0)->IsFinished(), a.GetEffect()->GetTimer(0)->IsFinished());
            EXPECT_EQ(r.GetTexture(0, 0)->mTransform.m[0][2], a.GetTexture(0, 0)->mTransform.m[0][2]);
            EXPECT_EQ(r.GetTexture(0, 0)->mClipRect, a.GetTexture(0, 0)->mClipRect);
            EXPECT_EQ(r.dirty, a.dirty);
        }
        // Whatever ran, the quiet effect leaves the widget out again.
        const uint32_t before = resting.child->updateCount;
        resting.manager.UpdateFrame();
        EXPECT_EQ(resting.child->updateCount, before);
    }
    EXPECT_LT(resting.child->updateCount, awake.child->updateCount);
}

}  // namespace
