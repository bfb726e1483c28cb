/*
 * Checks KCTexture, a frame animation over registered pictures. It covers loading frames and
 * settings from an XML element, stepping the current frame on Update, and drawing that frame
 * either stretched or through a matrix. The fixture writes three 2x2 pictures into a temporary
 * folder made current and registers them, so frame ids resolve to real pictures. Draws go to a
 * RecordingImage, whose recorded source, rectangles, mode and translation are compared afterwards.
 * Frames get locked by drawing, by FitSrcRectToImage or by LockFrames, and the cases read the lock
 * counts these leave.
 */
#include "engine/textures/kc_texture.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "graphics/software/software_image_factory.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"

namespace {

using enginetest::PictureApp;

class KCTextureTest : public testing::Test {
protected:
    KCTextureTest() : here(dir.path()) {
        enginetest::WritePicture(dir, "walk00.png", 2, 2, 0xFF404040);
        enginetest::WritePicture(dir, "walk01.png", 2, 2, 0xFF404040);
        enginetest::WritePicture(dir, "glow.png", 2, 2, 0xFF404040);
        // The paths are relative, so they resolve against the temporary folder that here made
        // current.
        registry.Register("walk00", "walk00.png");
        registry.Register("walk01", "walk01.png");
        registry.Register("glow", "glow.png");
    }

    KCTexture Load(const std::string& element) {
        auto document = enginetest::ParseXml(element);
        KCTexture texture;
        // 30 and 20 are the width and height the source rectangle takes when the element gives
        // none.
        texture.LoadXml(XmlSelectNode(document->Node(), "texture"), registry, 30, 20);
        return texture;
    }

    // The order matters because members are built in declaration order: dir must exist before here
    // takes its path, and app before registry takes its address.
    testing_support::TempDir dir;
    pak_test::CurrentDir here;
    PictureApp app;
    TextureRegistry registry{&app};
};

TEST_F(KCTextureTest, AnimationStepsAtMostOneFramePerUpdate) {
    // At 10 fps a frame lasts 0.1 s, so steps of 0.05 reach frame 1 on the second update and frame
    // 2 on the fourth. A step of 1.0 still advances only one frame.
    const struct {
        const char* name;
        int fps;
        int count;
        bool oneShot;
        float step;
        std::vector<int> frames;  // after each update
        bool playingAtEnd;
    } cases[] = {
        {"oneshot stops on the last frame", 10, 4, true, 0.1f, {1, 2, 3, 3, 3}, false},
        {"looping wraps", 10, 4, false, 0.1f, {1, 2, 3, 0, 1}, true},
        {"a long step advances one frame", 10, 4, false, 1.0f, {1, 2, 3, 0}, true},
        {"short steps add up", 10, 4, false, 0.05f, {0, 1, 1, 2}, true},
        {"no rate, no animation", 0, 4, false, 1.0f, {0, 0}, true},
        {"a negative rate does not animate", -10, 4, false, 1.0f, {0, 0}, true},
        {"a count of 0 never leaves frame 0", 10, 0, false, 0.1f, {0, 0}, true},
        {"a count of 0 with oneshot stays on frame 0", 10, 0, true, 0.1f, {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KCTexture texture;
        // The fields are set directly with no frames loaded, so only the stepping is exercised.
        texture.mFps = c.fps;
        texture.mFrameCount = c.count;
        texture.mOneShot = c.oneShot;
        std::vector<int> seen;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            texture.Update(c.step);
            seen.push_back(texture.mCurrentFrame);
        }
        EXPECT_EQ(seen, c.frames);
        EXPECT_EQ(texture.IsPlaying(), c.playingAtEnd);
    }
}

TEST_F(KCTextureTest, LoadsFramesAndSettingsFromItsElement) {
    // A count of 3 names the frames walk00, walk01 and walk02 from the id walk. walk02 has no
    // registration, so its handle stays empty and the load still succeeds.
    KCTexture walk = Load("<texture id='normal' texture='walk' fps='10' count='3' oneshot='0' u='1' v='2'/>");
    ASSERT_EQ(walk.mFrames.size(), 3u);
    EXPECT_EQ(walk.mFrames[0].GetDesc(), registry.Find("walk00").GetDesc());
    EXPECT_EQ(walk.mFrames[1].GetDesc(), registry.Find("walk01").GetDesc());
    EXPECT_TRUE(walk.mFrames[2].IsEmpty()) << "walk02 is not registered";
    EXPECT_FALSE(walk.mFrames[0].IsLocked()) << "the owning widget locks them";
    // u and v give the corner, and the size is Load's fallback of 30 by 20.
    EXPECT_EQ(walk.mSrcRect, Rect(1, 2, 30, 20));
    EXPECT_EQ(walk.mFps, 10);
    EXPECT_EQ(walk.mFrameCount, 3);
    EXPECT_FALSE(walk.mOneShot);
    EXPECT_FALSE(walk.mAdditive);

    // Without fps the id itself is the single frame, and an element without oneshot comes out
    // one-shot.
    KCTexture still = Load("<texture id='normal' texture='glow' width='7' height='8' mode='additive'/>");
    ASSERT_EQ(still.mFrames.size(), 1u);
    EXPECT_EQ(still.mFrames[0].GetDesc(), registry.Find("glow").GetDesc());
    EXPECT_EQ(still.mSrcRect, Rect(0, 0, 7, 8));
    EXPECT_TRUE(still.mOneShot);
    EXPECT_TRUE(still.mAdditive);

    // Hostile numbers: no negative rate, no count below 1, and no count that would fill memory with frames.
    KCTexture odd = Load("<texture texture='walk' fps='-3' count='0'/>");
    EXPECT_EQ(odd.mFps, 0);
    EXPECT_EQ(odd.mFrameCount, 1);
    ASSERT_EQ(odd.mFrames.size(), 1u);
    EXPECT_TRUE(odd.mFrames[0].IsEmpty()) << "without a rate the id itself is the frame";
    // The count is clamped to kMaxFrames, and the frame vector is clamped with it.
    KCTexture huge = Load("<texture texture='walk' fps='5' count='2147483647'/>");
    EXPECT_EQ(huge.mFrameCount, KCTexture::kMaxFrames);
    EXPECT_EQ(huge.mFrames.size(), size_t(KCTexture::kMaxFrames));
}

TEST_F(KCTextureTest, DrawsTheCurrentFrameInItsModeAndRestoresNormal) {
    for (bool additive : {false, true}) {
        SCOPED_TRACE(additive);
        KCTexture texture = Load(additive ? "<texture texture='walk' fps='10' count='2' mode='additive' u='1' width='1' height='2'/>"
                                          : "<texture texture='walk' fps='10' count='2' u='1' width='1' height='2'/>");
        // Set by hand so that the draw has to pick walk01 rather than the first frame.
        texture.mCurrentFrame = 1;
        enginetest::RecordingImage screen;
        Plix::Graphics g(&screen);
        // A context translation of 3 in x turns the dest Rect(10, 20, ...) into Rect(13, 20, ...)
        // in the recorded draw.
        g.mTransX = 3;
        texture.Draw(g, Rect(10, 20, 30, 40));
        // Whether the draw was additive or not, the context is left in the normal mode afterwards.
        EXPECT_EQ(g.GetDrawMode(), DrawModeNormal);
        Plix::Matrix3x3 move;
        move.Translate(7, 8);
        texture.SetTransform(move);
        texture.SetClipRect(Rect(1, 2, 3, 4));
        texture.DrawTransformed(g);
        EXPECT_EQ(g.GetDrawMode(), DrawModeNormal);
        EXPECT_EQ(g.mClipRect, Rect(1, 2, 3, 4)) << "the texture's clip stays set";

        ASSERT_EQ(screen.draws.size(), 2u);
        const int mode = additive ? DrawModeAdditive : DrawModeNormal;
        Plix::Image* second = texture.mFrames[1].GetDesc()->GetImage();
        ASSERT_NE(second, nullptr) << "the draw locked the frame";
        const auto& stretched = screen.draws[0];
        EXPECT_EQ(stretched.source, second);
        EXPECT_EQ(stretched.dest, Rect(13, 20, 30, 40)) << "translated by the context";
        // Both draw kinds use the same source rectangle: u=1, an absent v of 0, width 1 and height
        // 2.
        EXPECT_EQ(stretched.sourceRect, Rect(1, 0, 1, 2));
        EXPECT_EQ(stretched.mode, mode);
        const auto& transformed = screen.draws[1];
        EXPECT_TRUE(transformed.matrix);
        EXPECT_EQ(transformed.source, second);
        EXPECT_EQ(transformed.sourceRect, Rect(1, 0, 1, 2));
        EXPECT_EQ(transformed.clip, Rect(1, 2, 3, 4));
        // The matrix's translation column carries the 7 and 8 that SetTransform set.
        EXPECT_EQ(transformed.m02, 7.0f);
        EXPECT_EQ(transformed.m12, 8.0f);
        EXPECT_EQ(transformed.mode, mode);
    }
}

TEST_F(KCTextureTest, NothingIsDrawnWithoutADrawableFrame) {
    // One frame remains while the animation still points at the second.
    KCTexture shrunk = Load("<texture texture='walk' fps='10' count='2'/>");
    shrunk.mCurrentFrame = 1;
    // SetImageRect leaves a single glow frame but keeps mCurrentFrame at 1, past the end of the
    // frames.
    shrunk.SetImageRect(registry.Find("glow"), Rect(0, 0, 2, 2));
    ASSERT_EQ(shrunk.mFrames.size(), 1u);
    KCTexture emptyFrame = Load("<texture texture='unregistered'/>");
    KCTexture hidden = Load("<texture texture='glow'/>");
    hidden.mVisible = false;
    KCTexture none;
    // Both draw paths are tried on each texture, including a default one that has no frames.
    for (KCTexture* texture : {&shrunk, &emptyFrame, &hidden, &none}) {
        enginetest::RecordingImage screen;
        Plix::Graphics g(&screen);
        texture->Draw(g, Rect(0, 0, 4, 4));
        texture->DrawTransformed(g);
        EXPECT_TRUE(screen.draws.empty());
    }
    // The next update wraps back onto frames that exist.
    shrunk.mOneShot = false;
    // With looping on, one step from frame 1 at 10 fps wraps to frame 0, the only frame left.
    shrunk.Update(0.1f);
    EXPECT_EQ(shrunk.mCurrentFrame, 0);
    enginetest::RecordingImage screen;
    Plix::Graphics g(&screen);
    shrunk.Draw(g, Rect(0, 0, 4, 4));
    EXPECT_EQ(screen.draws.size(), 1u);
}

// The picture is decoded while the display lock is free: the main thread's presents do not wait for a decode on
// a loading thread.
TEST_F(KCTextureTest, FitSrcRectToImageTakesThePictureSizeDecodedOutsideTheDisplayLock) {
    // The lock is tried from a second thread, joined before the decode, so a lock held by the
    // decoding thread itself also counts as held.
    struct Watching : Plix::SoftwareImageFactory {
        std::unique_ptr<Plix::Image> LoadDisplayImage(Plix::PlixAppBase* owner, const std::string& path,
                                                      bool commit) override {
            std::thread([&] {
                if (owner->DisplayLock().try_lock()) {
                    lockFree = true;
                    owner->DisplayLock().unlock();
                }
            }).join();
            return SoftwareImageFactory::LoadDisplayImage(owner, path, commit);
        }
        bool lockFree = false;
    } watching;
    Plix::AppServices services;
    services.images = &watching;
    // The registry's decodes pass through this application, and so through the watching factory.
    Plix::PlixAppBase watched(services);
    TextureRegistry pictures{&watched};
    pictures.Register("glow", "glow.png");

    KCTexture texture;
    texture.ResetToImage(pictures.Find("glow"));
    // The 2x2 size can only come from the decoded picture, and fitting leaves the frame locked.
    texture.FitSrcRectToImage();
    EXPECT_EQ(texture.mSrcRect, Rect(0, 0, 2, 2));
    EXPECT_TRUE(texture.mFrames[0].IsLocked());
    EXPECT_TRUE(watching.lockFree);
}

TEST_F(KCTextureTest, CopiesTakeFramesUnlockedAndNoTransform) {
    KCTexture texture = Load("<texture texture='walk' fps='10' count='2'/>");
    // One lock on each frame lets the copies below show that they take none of it.
    texture.LockFrames();
    texture.mCurrentFrame = 1;
    Plix::Matrix3x3 move;
    move.Translate(5, 5);
    texture.SetTransform(move);
    texture.SetClipRect(Rect(1, 1, 1, 1));
    KCImageDesc* first = texture.mFrames[0].GetDesc();
    EXPECT_EQ(first->GetLockCount(), 1);

    // The copy constructor and assignment should both keep frames, current frame and rate. Each
    // should get unlocked frame handles and a default clip and transform.
    KCTexture copy(texture);
    KCTexture assigned;
    assigned = texture;
    for (const KCTexture* t : {&copy, &assigned}) {
        ASSERT_EQ(t->mFrames.size(), 2u);
        EXPECT_FALSE(t->mFrames[0].IsLocked());
        EXPECT_EQ(t->mCurrentFrame, 1);
        EXPECT_EQ(t->mFps, 10);
        EXPECT_EQ(t->mClipRect, Rect());
        EXPECT_EQ(t->mTransform.m[0][2], 0.0f);
    }
    // Still 1, so copying neither added a lock to the shared description nor released one.
    EXPECT_EQ(first->GetLockCount(), 1);
    texture.UnlockFrames();
    EXPECT_EQ(first->GetLockCount(), 0);
    // ResetToImage replaces the animation with a single still picture: one frame, count 1, rate 0.
    texture.ResetToImage(registry.Find("glow"));
    EXPECT_EQ(texture.mFrames.size(), 1u);
    EXPECT_EQ(texture.mFrameCount, 1);
    EXPECT_EQ(texture.mFps, 0);
}

}  // namespace
