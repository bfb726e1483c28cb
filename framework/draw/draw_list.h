#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/draw/color.h"
#include "framework/draw/image.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"

namespace Plix {

// The box the list keeps for a draw placed by points (a picture's corners, triangles' vertices): from the least
// coordinates rounded down less the margin to the greatest rounded up plus the margin, within the clip.
class PointBounds {
public:
    // False for a point no box can hold (not finite, or beyond ten million): the draw's box is then the clip.
    bool Add(float x, float y);
    Rect Box(int margin, const Rect& clip) const;

private:
    float mX0 = INFINITY, mY0 = INFINITY, mX1 = -INFINITY, mY1 = -INFINITY;
};

// A frame's drawing kept as a list, so that only what changed since the last frame reaches the pixels.
//
// While a frame is recorded, the target image hands its draws here instead of drawing them. At the end of the
// frame the list is compared with the last frame's: a draw made in both (the same operation with the same
// arguments, the same picture showing the same pixels) leaves its pixels as they were, unless another draw
// that came or went covers them. The boxes of the draws that came and went are the frame's damage; the frame's
// draws are then made again within the damage only, in their order, each clipped to every damaged rectangle it
// touches (a picture drawn through a matrix keeps its own clip and writes within the rectangle only). A draw
// whose pixels could differ when clipped differently (filtered or masked matrix draws, texts, triangles,
// mirrored pictures, rotated pictures) is never cut: the damage grows to hold its whole box, and it is drawn as it
// came. Within the damage the pixels are thus those a draw of the whole frame gives; outside it they are the
// last frame's, which the same draws made.
//
// Whatever the list cannot follow makes the frame whole: the first frame, another target or size, the target
// drawn on or its pixels taken outside a recorded frame, or a draw that must happen at once (its result is asked
// for) or its pixels read while a frame is recorded (the draws kept so far are then made, in order, and the rest
// of the frame is drawn as it comes).
class DrawList {
public:
    // What a hook of the target does with a draw.
    enum class Take { Kept, DrawNow };

    DrawList() = default;
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // An image is going (called first thing by the destructors of the images that hold pixels): when the frame
    // this thread records keeps draws of it, what was kept is drawn now and the rest of the frame as it comes.
    static void ImageGoing(const Image& image);

    // Starts recording a frame drawn onto target (bounds: the target's pixels).
    void BeginFrame(Image& target, const Rect& bounds);
    // Ends the frame: compares it with the last one and draws what changed onto the target. Damage() then
    // holds the rectangles whose pixels may have changed (none when nothing did).
    void EndFrame();
    // The last frame's damage, disjoint rectangles within the bounds.
    const std::vector<Rect>& Damage() const { return mDamage; }
    // Whether the last frame's damage is its whole target.
    bool WholeDamage() const { return mDamageWhole; }
    bool Recording() const { return mState == State::Recording; }
    // What the frames drawn since the last call changed, for a present: the rectangles into out (cleared
    // first), or false when that is the whole target.
    bool TakeUnpresented(std::vector<Rect>& out);

    // Draws onto the target outside the list's knowledge (the cursor, put back before the next frame) pass
    // through while one of these lives.
    class Untracked {
    public:
        explicit Untracked(DrawList* list);
        ~Untracked();
        Untracked(const Untracked&) = delete;
        Untracked& operator=(const Untracked&) = delete;

    private:
        DrawList* mList;
        int mState;
    };

    // --- the target's hooks: Kept when the draw was recorded (the target draws nothing now)
    Take FillRect(const Rect& rect, const Color& color, int mode);
    Take FillSpansCoverage(const Span* spans, int count, const Color& color, int mode, const uint8_t* coverage,
                           int coverageX, int coverageY, int coveragePitch, int coverageHeight);
    Take DrawImage(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode);
    Take DrawImageMirrored(Image& source, int x, int y, const Rect& sourceRect, const Color& tint, int mode);
    Take DrawImageF(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& tint,
                    int mode);
    Take DrawImageRotated(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                          const Color& tint, int mode, double angle, float centerX, float centerY);
    Take DrawImageStretched(Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& tint, int mode, bool fastStretch, bool mirrored);
    // writable: the pixels the draw may write (the target's replayArea as it is made), none: all.
    Take DrawImageMatrix(Image& source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                         const Color& tint, int mode, const Rect& sourceRect, bool linearBlend, Image* mask,
                         const Rect& maskSourceRect, const Rect& maskRect, const Matrix3x3& maskMatrix,
                         const Rect& writable = Rect());
    // vertices: triangleCount * 3 records of vertexBytes each; box: where the triangles can reach (clipped).
    Take DrawTexturedTriangles(Image& source, const void* vertices, size_t vertexBytes, int triangleCount,
                               const Rect& clip, const Color& tint, int mode, float offsetX, float offsetY,
                               bool linearBlend, const Rect& box);
    // Any other draw onto the target, or its pixels read or written directly: while a frame is recorded, what
    // was kept is drawn and the rest of the frame is drawn at once; outside a frame the next frame is whole.
    Take Direct();

private:
    enum class Kind : uint8_t {
        FillRect,
        FillSpansCoverage,
        DrawImage,
        DrawImageMirrored,
        DrawImageF,
        DrawImageRotated,
        DrawImageStretched,
        DrawImageStretchedMirrored,
        DrawImageMatrix,
        DrawTexturedTriangles,
    };
    // Every argument of a draw that decides its pixels, compared byte for byte (zeroed before it is filled,
    // padding included). Pictures are named by their serial and content version, never by address.
    struct Key {
        Kind kind;
        uint8_t flags;  // fast stretch, linear blend
        int32_t mode;
        int32_t ints[6];
        int32_t tint[4];
        Rect rects[4];
        float floats[6];
        double angle;
        float matrix[9];
        float maskMatrix[9];
        uint64_t source;
        uint64_t mask;
        uint32_t sourceVersion;
        uint32_t maskVersion;
        uint64_t payloadSize;
    };
    struct Op {
        Key key;
        uint64_t hash = 0;
        Rect box;             // the pixels the draw can change, within the bounds
        bool cuttable = false;  // drawn clipped to any rectangle, it gives the same pixels there
        Image* source = nullptr;
        Image* mask = nullptr;
        size_t payloadAt = 0;
    };
    enum class State { Idle, Recording, Passing };

    Key& NewKey(Kind kind, int mode, const Color& tint);
    Take Keep(Key& key, const Rect& box, bool cuttable, Image* source, Image* mask, const void* payload,
              size_t payloadSize);
    static uint64_t SerialOf(const Image* image);
    static uint32_t VersionOf(const Image* image);
    bool Same(const Op& a, const std::vector<uint8_t>& aPayload, const Op& b,
              const std::vector<uint8_t>& bPayload) const;
    // Which draws of the last and this frame are the same, in order (a common subsequence).
    void Match(std::vector<bool>& oldMatched, std::vector<bool>& newMatched) const;
    void ComputeDamage();
    // Draws op (of this frame), clipped to area when it can be cut.
    void Replay(const Op& op, const Rect* area);
    void ReplayAll();

    State mState = State::Idle;
    Image* mTarget = nullptr;
    Rect mBounds;
    bool mWhole = true;       // the next (or this) frame is whole
    bool mFlushed = false;    // this frame's draws were made as they came
    size_t mDrawnUpTo = 0;    // of a flushed frame, the draws already made
    Key mScratch{};
    std::vector<Op> mOps, mLastOps;
    std::vector<uint8_t> mPayload, mLastPayload;
    std::vector<uint8_t> mCoverageScratch;
    std::vector<Rect> mDamage;
    bool mDamageWhole = true;
    std::vector<Rect> mUnpresented;
    bool mUnpresentedWhole = true;
};

}  // namespace Plix
