/*
 * Records each frame's draws into a target as compact ops (a zeroed key, an aligned payload, a
 * damage box and whether the op can be cut), compares them at EndFrame with the last frame's ops,
 * and redraws only what changed. BeginFrame starts recording on this thread, and each draw method
 * either keeps its op or answers DrawNow, which tells the caller to draw at once. EndFrame matches
 * the two lists with a short lookahead and turns unmatched boxes into disjoint damage. It then
 * replays the ops that meet the damage, cut to it where they can be, and adds the damage to the
 * unpresented set that TakeUnpresented hands out. Reading pixels mid-frame, or an image going
 * while a kept op names it, flushes the kept ops and makes the frame whole.
 */
#include "framework/draw/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Plix {

namespace {

// How far ahead the comparison looks for a draw that moved in the order (a sprite that came or went).
constexpr size_t kLookAhead = 48;

// Damage beyond this share of the target draws the frame whole: cutting every draw costs more than it saves.
constexpr int64_t kWholeShareNumerator = 1;
constexpr int64_t kWholeShareDenominator = 2;

// Frames drawn and not yet presented keep their damage up to this many rectangles; beyond, the present is whole.
constexpr size_t kMaxUnpresented = 256;

// A rectangle with zero or negative width or height has no area; a box without area never counts
// as damage.
bool HasArea(const Rect& r) { return r.width > 0 && r.height > 0; }

bool Overlap(const Rect& a, const Rect& b) { return HasArea(a.Intersection(b)); }

// Edges are inclusive, so a rectangle contains itself.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The smallest rectangle holding both, built from their outer edges.
Rect Bounding(const Rect& a, const Rect& b) {
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Rectangles that overlap become their bounding box, until none overlap.
void MakeDisjoint(std::vector<Rect>& rects) {
    // A merge can make the grown box meet rectangles already passed, so the scan restarts after
    // each merge until a full pass merges nothing.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (Overlap(rects[i], rects[j])) {
                    rects[i] = Bounding(rects[i], rects[j]);
                    rects.erase(rects.begin() + ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
    }
}

// A hash of bytes, a word at a time: every draw of every frame is hashed.
uint64_t Hash(const void* data, size_t size, uint64_t h = 14695981039346656037ull) {
    // Each 8-byte word is mixed in by xor, multiply and shift, and a tail of up to seven bytes
    // goes in byte by byte. Passing an earlier hash as h chains the key and the payload into one
    // value.
    const auto* p = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// A rectangle around a point-placed picture drawn at sub-pixel positions (one pixel of slack each side for
// filtering); the clip alone where the position is no usable number.
Rect AroundF(float x, float y, int width, int height, const Rect& clip) {
    // A non-finite or huge position would overflow the int conversion below, so the box becomes
    // the whole clip.
    if (!PointBounds().Add(x, y)) {
        return clip;
    }
    // Example: x 10.4 and width 20 give a box from 9 with width 23, which covers pixels 9..31
    // around the picture's span 10.4..30.4.
    const Rect around(int(std::floor(x)) - 1, int(std::floor(y)) - 1, width + 3, height + 3);
    return around.Intersection(clip);
}

// The quad of a picture drawn through a matrix (its corners transformed, moved by x, y and half a pixel up-left,
// as the renderers place them), with two pixels of slack, within the clip; the clip alone where a corner is no
// usable number.
Rect AroundMatrix(const Matrix3x3& matrix, float x, float y, const Rect& sourceRect, const Rect& clip) {
    const float w = float(sourceRect.width);
    const float h = float(sourceRect.height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    PointBounds bounds;
    for (const auto& c : corners) {
        // Each corner is moved by x and y less half a pixel before it widens the bounds, and any
        // unusable corner gives the whole clip.
        const Vector3 p = matrix.TransformVector({c[0], c[1], 1.0f});
        if (!bounds.Add(p.x + x - 0.5f, p.y + y - 0.5f)) {
            return clip;
        }
    }
    return bounds.Box(2, clip);
}

// The list recording a frame on this thread, if any: a draw it keeps names its picture until the frame ends.
thread_local DrawList* tRecording = nullptr;

}  // namespace

bool PointBounds::Add(float x, float y) {
    // The limit of 1e7 keeps floor and ceil within int range for Box.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e7f || std::fabs(y) > 1e7f) {
        return false;
    }
    mX0 = std::min(mX0, x);
    mY0 = std::min(mY0, y);
    mX1 = std::max(mX1, x);
    mY1 = std::max(mY1, y);
    return true;
}

Rect PointBounds::Box(int margin, const Rect& clip) const {
    const int left = int(std::floor(mX0)) - margin;
    const int top = int(std::floor(mY0)) - margin;
    // The box includes the pixel at the ceiling. Points 10.2..30.7 with margin 2 give left 8 and
    // width 26, which is pixels 8..33.
    return Rect(left, top, int(std::ceil(mX1)) + margin + 1 - left, int(std::ceil(mY1)) + margin + 1 - top)
        .Intersection(clip);
}

// Saves the list's state and sets it to Passing, so draws in this scope get DrawNow without being
// kept or making the next frame whole. The destructor restores the saved state, so these scopes
// nest.
DrawList::Untracked::Untracked(DrawList* list) : mList(list), mState(0) {
    if (mList) {
        mState = int(mList->mState);
        mList->mState = State::Passing;
    }
}

DrawList::Untracked::~Untracked() {
    if (mList) {
        mList->mState = State(mState);
    }
}

DrawList::~DrawList() {
    // Clears this thread's pointer so ImageGoing cannot reach a destroyed list here.
    if (tRecording == this) {
        tRecording = nullptr;
    }
}

// If any op not yet drawn names the image as source or mask, everything kept is drawn now while
// the image still exists. Ops before mDrawnUpTo were already drawn and are skipped.
void DrawList::ImageGoing(const Image& image) {
    DrawList* list = tRecording;
    if (!list || list->mState != State::Recording || list->mFlushed) {
        return;
    }
    for (size_t i = list->mDrawnUpTo; i < list->mOps.size(); ++i) {
        if (list->mOps[i].source == &image || list->mOps[i].mask == &image) {
            list->Direct();
            return;
        }
    }
}

void DrawList::BeginFrame(Image& target, const Rect& bounds) {
    // A new target or new bounds leaves the last list describing other pixels, so the whole frame
    // is damage.
    if (mTarget != &target || !(mBounds == bounds)) {
        mWhole = true;
    }
    mTarget = &target;
    mBounds = bounds;
    mState = State::Recording;
    tRecording = this;
    mFlushed = false;
    mDrawnUpTo = 0;
    // Only this frame's ops are cleared; mLastOps stays for the comparison at EndFrame.
    mOps.clear();
    mPayload.clear();
}

// Null gives 0, so ops without a source or mask compare equal in these fields.
uint64_t DrawList::SerialOf(const Image* image) { return image ? image->drawSerial : 0; }

uint32_t DrawList::VersionOf(const Image* image) { return image ? image->contentVersion : 0; }

DrawList::Key& DrawList::NewKey(Kind kind, int mode, const Color& tint) {
    // Zeroing the whole key, padding included, lets Same and Hash compare keys byte for byte, and
    // fields a kind leaves unused stay 0. The reference is to one scratch key that the next NewKey
    // reuses.
    std::memset(static_cast<void*>(&mScratch), 0, sizeof(mScratch));
    mScratch.kind = kind;
    mScratch.mode = mode;
    mScratch.tint[0] = tint.red;
    mScratch.tint[1] = tint.green;
    mScratch.tint[2] = tint.blue;
    mScratch.tint[3] = tint.alpha;
    return mScratch;
}

DrawList::Take DrawList::Keep(Key& key, const Rect& box, bool cuttable, Image* source, Image* mask,
                              const void* payload, size_t payloadSize) {
    // Source and mask enter the key by serial and content version, so the same draw of a repainted
    // picture no longer matches.
    key.source = SerialOf(source);
    key.sourceVersion = VersionOf(source);
    key.mask = SerialOf(mask);
    key.maskVersion = VersionOf(mask);
    key.payloadSize = payloadSize;
    Op op;
    op.key = key;
    // The box is cut to the frame bounds. A box left with no area becomes empty, never counts as
    // damage and is skipped by partial redraws.
    op.box = box.Intersection(mBounds);
    if (!HasArea(op.box)) {
        op.box = Rect();
    }
    op.cuttable = cuttable;
    op.source = source;
    op.mask = mask;
    // Each payload starts on an 8-byte boundary: spans and vertices are read back in place.
    op.payloadAt = (mPayload.size() + 7) & ~size_t(7);
    // Padding up to payloadAt is zero-filled by resize. With no payload nothing is added, and Same
    // reads nothing for that op.
    if (payloadSize > 0) {
        mPayload.resize(op.payloadAt);
        const auto* p = static_cast<const uint8_t*>(payload);
        mPayload.insert(mPayload.end(), p, p + payloadSize);
    }
    // The hash covers the key and then chains over the payload; Same uses it as a quick first
    // test.
    op.hash = Hash(&op.key, sizeof(op.key));
    if (payloadSize > 0) {
        op.hash = Hash(payload, payloadSize, op.hash);
    }
    mOps.push_back(op);
    if (mFlushed) {
        // Drawn now, as it came; kept for the next frame's comparison.
        mDrawnUpTo = mOps.size();
        return Take::DrawNow;
    }
    // The list draws a kept op later, at EndFrame or at a flush.
    return Take::Kept;
}

DrawList::Take DrawList::Direct() {
    // A draw outside a recorded frame changes pixels that no list describes, so both the next
    // comparison and the next present become whole.
    if (mState == State::Idle) {
        mWhole = true;
        mUnpresentedWhole = true;
        return Take::DrawNow;
    }
    if (mState == State::Recording && !mFlushed) {
        // The pixels are wanted now: what was kept goes onto them first, in order.
        mState = State::Passing;
        // The state is Passing during the replay, so any draw that reaches this list meanwhile
        // gets DrawNow instead of being kept.
        for (size_t i = mDrawnUpTo; i < mOps.size(); ++i) {
            Replay(mOps[i], nullptr);
        }
        mState = State::Recording;
        mDrawnUpTo = mOps.size();
        // From here Keep answers DrawNow for each later draw, and EndFrame treats the frame as
        // whole.
        mFlushed = true;
    }
    return Take::DrawNow;
}

DrawList::Take DrawList::FillRect(const Rect& rect, const Color& color, int mode) {
    // Outside recording the caller draws the fill itself; in Idle this also makes the next frame
    // whole.
    if (mState != State::Recording) {
        return Direct();
    }
    Key& k = NewKey(Kind::FillRect, mode, color);
    k.rects[0] = rect;
    // A fill is cuttable: replayed within a damage rectangle, it fills just the overlap.
    return Keep(k, rect, true, nullptr, nullptr, nullptr, 0);
}

DrawList::Take DrawList::FillSpansCoverage(const Span* spans, int count, const Color& color, int mode,
                                           const uint8_t* coverage, int coverageX, int coverageY,
                                           int coveragePitch, int coverageHeight) {
    if (mState != State::Recording) {
        return Direct();
    }
    const int64_t coverageBytes = coverage ? int64_t(coveragePitch) * coverageHeight : 0;
    // More than 2^20 spans, more than 2^26 bytes of coverage, or spans missing while count is
    // positive: the op is not kept, the frame flushes and the caller draws.
    if (count < 0 || count > (1 << 20) || coverageBytes < 0 || coverageBytes > (int64_t(1) << 26) ||
        (count > 0 && !spans)) {
        return Direct();
    }
    Rect box;
    // The box bounds the spans that have positive width. With no such span it stays empty and
    // never damages.
    for (int i = 0; i < count; ++i) {
        const Rect r(spans[i].x, spans[i].y, spans[i].width, 1);
        if (HasArea(r)) {
            box = HasArea(box) ? Bounding(box, r) : r;
        }
    }
    Key& k = NewKey(Kind::FillSpansCoverage, mode, color);
    k.ints[0] = count;
    k.ints[1] = coverageX;
    k.ints[2] = coverageY;
    k.ints[3] = coveragePitch;
    k.ints[4] = coverageHeight;
    k.ints[5] = coverage ? 1 : 0;
    std::vector<uint8_t>& scratch = mCoverageScratch;
    // Spans and then coverage bytes are packed into one reused buffer, so Keep copies a single
    // payload; Replay finds the coverage right after count spans.
    scratch.resize(size_t(count) * sizeof(Span) + size_t(coverageBytes));
    if (count > 0) {
        std::memcpy(scratch.data(), spans, size_t(count) * sizeof(Span));
    }
    if (coverageBytes > 0) {
        std::memcpy(scratch.data() + size_t(count) * sizeof(Span), coverage, size_t(coverageBytes));
    }
    return Keep(k, box, false, nullptr, nullptr, scratch.data(), scratch.size());
}

DrawList::Take DrawList::DrawImage(Image& source, int x, int y, const Rect& sourceRect, const Color& tint,
                                   int mode) {
    if (mState != State::Recording) {
        return Direct();
    }
    Key& k = NewKey(Kind::DrawImage, mode, tint);
    k.ints[0] = x;
    k.ints[1] = y;
    k.rects[0] = sourceRect;
    // Integer placement copies pixels one for one, so Replay can cut this op to any part of its
    // box.
    return Keep(k, Rect(x, y, sourceRect.width, sourceRect.height), true, &source, nullptr, nullptr, 0);
}

DrawList::Take DrawList::DrawImageMirrored(Image& source, int x, int y, const Rect& sourceRect, const Color& tint,
                                           int mode) {
    if (mState != State::Recording) {
        return Direct();
    }
    Key& k = NewKey(Kind::DrawImageMirrored, mode, tint);
    k.ints[0] = x;
    k.ints[1] = y;
    k.rects[0] = sourceRect;
    // Not cuttable, so Replay always draws it whole.
    return Keep(k, Rect(x, y, sourceRect.width, sourceRect.height), false, &source, nullptr, nullptr, 0);
}

DrawList::Take DrawList::DrawImageF(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                    const Color& tint, int mode) {
    if (mState != State::Recording) {
        return Direct();
    }
    Key& k = NewKey(Kind::DrawImageF, mode, tint);
    k.floats[0] = x;
    k.floats[1] = y;
    k.rects[0] = sourceRect;
    k.rects[1] = clip;
    // Box from AroundF: the picture's size around its sub-pixel position, with slack, inside the
    // clip.
    return Keep(k, AroundF(x, y, sourceRect.width, sourceRect.height, clip), false, &source, nullptr, nullptr, 0);
}

DrawList::Take DrawList::DrawImageRotated(Image& source, float x, float y, const Rect& sourceRect,
                                          const Rect& clip, const Color& tint, int mode, double angle,
                                          float centerX, float centerY) {
    if (mState != State::Recording) {
        return Direct();
    }
    Key& k = NewKey(Kind::DrawImageRotated, mode, tint);
    k.floats[0] = x;
    k.floats[1] = y;
    k.floats[2] = centerX;
    k.floats[3] = centerY;
    k.angle = angle;
    k.rects[0] = sourceRect;
    k.rects[1] = clip;
    // A turned picture can reach any part of its clip, so the whole clip is its box.
    return Keep(k, clip, false, &source, nullptr, nullptr, 0);
}

DrawList::Take DrawList::DrawImageStretched(Image& source, const Rect& destRect, const Rect& sourceRect,
                                            const Rect& clip, const Color& tint, int mode, bool fastStretch,
                                            bool mirrored) {
    if (mState != State::Recording) {
        return Direct();
    }
    Key& k = NewKey(mirrored ? Kind::DrawImageStretchedMirrored : Kind::DrawImageStretched, mode, tint);
    k.flags = fastStretch ? 1 : 0;
    k.rects[0] = destRect;
    k.rects[1] = sourceRect;
    k.rects[2] = clip;
    // A picture at its own size is copied pixel for pixel, whatever the clip; a scaled one is cut only by its
    // nearest stretch, which places every pixel from the whole rectangles.
    const bool cuttable = destRect.width == sourceRect.width && destRect.height == sourceRect.height;
    // The box is the destination within the clip. When the op is cut, Replay narrows the clip to
    // the damage rectangle.
    return Keep(k, destRect.Intersection(clip), cuttable, &source, nullptr, nullptr, 0);
}

DrawList::Take DrawList::DrawImageMatrix(Image& source, float x, float y, const Matrix3x3& matrix,
                                         const Rect& clip, const Color& tint, int mode, const Rect& sourceRect,
                                         bool linearBlend, Image* mask, const Rect& maskSourceRect,
                                         const Rect& maskRect, const Matrix3x3& maskMatrix, const Rect& writable) {
    if (mState != State::Recording) {
        return Direct();
    }
    Key& k = NewKey(Kind::DrawImageMatrix, mode, tint);
    k.flags = linearBlend ? 2 : 0;
    k.floats[0] = x;
    k.floats[1] = y;
    std::memcpy(k.matrix, matrix.m, sizeof(k.matrix));
    k.rects[0] = sourceRect;
    k.rects[1] = clip;
    // Without a mask the mask fields stay zero, so maskless draws compare alike.
    if (mask) {
        k.rects[2] = maskSourceRect;
        k.rects[3] = maskRect;
        std::memcpy(k.maskMatrix, maskMatrix.m, sizeof(k.maskMatrix));
    }
    // Drawn again with its own clip but writing within a damaged rectangle only (Image::replayArea), a picture
    // sampled at its nearest texel gives the pixels of the whole draw there, moved, scaled or turned alike (a
    // widget's picture, the menu's backdrop among them). Filtered and masked ones are drawn whole.
    const bool cuttable = !mask && !linearBlend;
    // The box comes from the four transformed corners, with two pixels of slack.
    Rect box = AroundMatrix(matrix, x, y, sourceRect, clip);
    // Written within a part alone, it is drawn again within that part alone.
    if (HasArea(writable)) {
        // Stored in ints 0..3 for Replay; the key's default of all zeros there means no writable
        // limit.
        k.ints[0] = writable.x;
        k.ints[1] = writable.y;
        k.ints[2] = writable.width;
        k.ints[3] = writable.height;
        box = box.Intersection(writable);
    }
    return Keep(k, box, cuttable, &source, mask, nullptr, 0);
}

DrawList::Take DrawList::DrawTexturedTriangles(Image& source, const void* vertices, size_t vertexBytes,
                                               int triangleCount, const Rect& clip, const Color& tint, int mode,
                                               float offsetX, float offsetY, bool linearBlend, const Rect& box) {
    if (mState != State::Recording) {
        return Direct();
    }
    // Over 2^18 triangles, a negative count, or no vertices for a positive count: the op is not
    // kept, the frame flushes and the caller draws.
    if (triangleCount < 0 || triangleCount > (1 << 18) || (triangleCount > 0 && !vertices)) {
        return Direct();
    }
    Key& k = NewKey(Kind::DrawTexturedTriangles, mode, tint);
    k.flags = linearBlend ? 2 : 0;
    k.ints[0] = triangleCount;
    k.floats[0] = offsetX;
    k.floats[1] = offsetY;
    k.rects[1] = clip;
    // The payload holds three vertices of vertexBytes each per triangle; the caller supplies the
    // box.
    return Keep(k, box, false, &source, nullptr, vertices, size_t(triangleCount) * 3 * vertexBytes);
}

bool DrawList::Same(const Op& a, const std::vector<uint8_t>& aPayload, const Op& b,
                    const std::vector<uint8_t>& bPayload) const {
    // The hash rejects most differing pairs before the byte compare. Equal keys carry equal
    // payload sizes, so only a's size is read.
    if (a.hash != b.hash || std::memcmp(&a.key, &b.key, sizeof(Key)) != 0) {
        return false;
    }
    const size_t n = size_t(a.key.payloadSize);
    return n == 0 || std::memcmp(aPayload.data() + a.payloadAt, bPayload.data() + b.payloadAt, n) == 0;
}

// Walks both lists in order and marks each matched pair in both; the draws left unmarked become
// damage.
void DrawList::Match(std::vector<bool>& oldMatched, std::vector<bool>& newMatched) const {
    const size_t n = mLastOps.size();
    const size_t m = mOps.size();
    size_t i = 0;
    size_t j = 0;
    while (i < n && j < m) {
        if (Same(mLastOps[i], mLastPayload, mOps[j], mPayload)) {
            oldMatched[i++] = true;
            newMatched[j++] = true;
            continue;
        }
        // The nearer of: this frame's draw j found again a little later in the last frame (draws went), or the
        // last frame's draw i found a little later in this one (draws came); else both differ.
        size_t skip = 0;
        bool skipOld = false;
        // Example: last frame A B C, this frame A X B C. At B against X, distance 1 finds B next
        // in this frame, so j skips X, which stays unmatched; B and C then match. At each distance
        // this frame's side is tried first.
        for (size_t k = 1; k <= kLookAhead && skip == 0; ++k) {
            if (j + k < m && Same(mLastOps[i], mLastPayload, mOps[j + k], mPayload)) {
                skip = k;
            } else if (i + k < n && Same(mLastOps[i + k], mLastPayload, mOps[j], mPayload)) {
                skip = k;
                skipOld = true;
            }
        }
        // No match within kLookAhead either way, so both draws count as changed and both advance.
        if (skip == 0) {
            ++i;
            ++j;
        } else if (skipOld) {
            i += skip;
        } else {
            j += skip;
        }
    }
}

void DrawList::ComputeDamage() {
    mDamage.clear();
    mDamageWhole = false;
    if (mWhole) {
        mDamage.push_back(mBounds);
        mDamageWhole = true;
        return;
    }
    std::vector<bool> oldMatched(mLastOps.size(), false);
    std::vector<bool> newMatched(mOps.size(), false);
    Match(oldMatched, newMatched);
    // Unmatched old boxes show where something went and unmatched new ones where something came;
    // both areas must be redrawn.
    for (size_t i = 0; i < mLastOps.size(); ++i) {
        if (!oldMatched[i] && HasArea(mLastOps[i].box)) {
            mDamage.push_back(mLastOps[i].box);
        }
    }
    for (size_t j = 0; j < mOps.size(); ++j) {
        if (!newMatched[j] && HasArea(mOps[j].box)) {
            mDamage.push_back(mOps[j].box);
        }
    }
    MakeDisjoint(mDamage);
    // A draw that cannot be cut is drawn whole, so its whole box must be damage: the draws beneath it are
    // made again there.
    bool grew = true;
    // Each growth merges the op's box into the damage, so the loop ends once every uncut draw that
    // meets the damage lies wholly inside it.
    while (grew) {
        grew = false;
        for (const Op& op : mOps) {
            if (op.cuttable || !HasArea(op.box)) {
                continue;
            }
            for (const Rect& d : mDamage) {
                if (Overlap(d, op.box) && !Contains(d, op.box)) {
                    mDamage.push_back(op.box);
                    MakeDisjoint(mDamage);
                    grew = true;
                    break;
                }
            }
        }
    }
    int64_t area = 0;
    for (const Rect& d : mDamage) {
        area += int64_t(d.width) * d.height;
    }
    // Damage over half the bounds draws the frame whole. For 800 x 600 (480,000 pixels), 250,000
    // damaged pixels, doubled to 500,000, go whole.
    if (area * kWholeShareDenominator > int64_t(mBounds.width) * mBounds.height * kWholeShareNumerator) {
        mDamage.assign(1, mBounds);
        mDamageWhole = true;
    }
}

void DrawList::Replay(const Op& op, const Rect* area) {
    const Key& k = op.key;
    // The payload pointer is meaningful only for kinds with a payload; the others never read it.
    const uint8_t* payload = mPayload.data() + op.payloadAt;
    const Color tint(k.tint[0], k.tint[1], k.tint[2], k.tint[3]);
    Image& t = *mTarget;
    switch (k.kind) {
        case Kind::FillRect:
            t.FillRect(area ? k.rects[0].Intersection(*area) : k.rects[0], tint, k.mode);
            return;
        case Kind::FillSpansCoverage: {
            const auto* spans = reinterpret_cast<const Span*>(payload);
            const uint8_t* coverage = k.ints[5] ? payload + size_t(k.ints[0]) * sizeof(Span) : nullptr;
            t.FillSpansCoverage(spans, k.ints[0], tint, k.mode, coverage, k.ints[1], k.ints[2], k.ints[3],
                                k.ints[4]);
            return;
        }
        case Kind::DrawImage: {
            if (!area) {
                t.DrawImage(*op.source, k.ints[0], k.ints[1], k.rects[0], tint, k.mode);
                return;
            }
            // Example: placed at 100,50 with size 40x30 and area at 120,60 gives a cut at 120,60
            // of 20x20, taken from the source rectangle shifted by 20,10.
            const Rect placed(k.ints[0], k.ints[1], k.rects[0].width, k.rects[0].height);
            const Rect cut = placed.Intersection(*area);
            if (HasArea(cut)) {
                const Rect part(k.rects[0].x + (cut.x - placed.x), k.rects[0].y + (cut.y - placed.y), cut.width,
                                cut.height);
                t.DrawImage(*op.source, cut.x, cut.y, part, tint, k.mode);
            }
            return;
        }
        // These kinds are never kept as cuttable, so area is always null here and they draw whole.
        case Kind::DrawImageMirrored:
            t.DrawImageMirrored(*op.source, k.ints[0], k.ints[1], k.rects[0], tint, k.mode);
            return;
        case Kind::DrawImageF:
            t.DrawImageF(*op.source, k.floats[0], k.floats[1], k.rects[0], k.rects[1], tint, k.mode);
            return;
        case Kind::DrawImageRotated:
            t.DrawImageRotated(*op.source, k.floats[0], k.floats[1], k.rects[0], k.rects[1], tint, k.mode, k.angle,
                               k.floats[2], k.floats[3]);
            return;
        case Kind::DrawImageStretched:
        case Kind::DrawImageStretchedMirrored: {
            const Rect clip = area ? k.rects[2].Intersection(*area) : k.rects[2];
            if (k.kind == Kind::DrawImageStretched) {
                t.DrawImageStretched(*op.source, k.rects[0], k.rects[1], clip, tint, k.mode, k.flags & 1);
            } else {
                t.DrawImageStretchedMirrored(*op.source, k.rects[0], k.rects[1], clip, tint, k.mode, k.flags & 1);
            }
            return;
        }
        case Kind::DrawImageMatrix: {
            Matrix3x3 matrix(false);
            std::memcpy(matrix.m, k.matrix, sizeof(k.matrix));
            Matrix3x3 maskMatrix(false);
            std::memcpy(maskMatrix.m, k.maskMatrix, sizeof(k.maskMatrix));
            // A zero writable rectangle sets no limit. Otherwise it bounds the replay, and an area
            // outside it draws nothing.
            const Rect writable(k.ints[0], k.ints[1], k.ints[2], k.ints[3]);
            Rect within = area ? *area : Rect();
            if (HasArea(writable)) {
                within = area ? within.Intersection(writable) : writable;
                if (!HasArea(within)) {
                    return;
                }
            }
            // Skipped when the damage misses the clip entirely.
            if (area && !HasArea(k.rects[1].Intersection(*area))) {
                return;
            }
            // Cut to the area by the pixels it writes, not by its clip, which places its pixels.
            t.replayArea = within;
            t.DrawImageMatrix(*op.source, k.floats[0], k.floats[1], matrix, k.rects[1], tint, k.mode, k.rects[0],
                              k.flags & 2, op.mask, k.rects[2], k.rects[3], maskMatrix);
            // Reset so later draws on the target are not limited to this area.
            t.replayArea = Rect();
            return;
        }
        case Kind::DrawTexturedTriangles:
            t.DrawTexturedTriangles(*op.source, reinterpret_cast<const RasterVertex*>(payload), k.ints[0],
                                    k.rects[1], tint, k.mode, k.floats[0], k.floats[1], k.flags & 2);
            return;
    }
}

bool DrawList::TakeUnpresented(std::vector<Rect>& out) {
    out.clear();
    // False means present the whole target; either way the accumulation starts again empty.
    const bool areas = !mUnpresentedWhole;
    if (areas) {
        out.swap(mUnpresented);
    }
    mUnpresented.clear();
    mUnpresentedWhole = false;
    return areas;
}

void DrawList::ReplayAll() {
    // Starts after what a flush already drew, so after a flush nothing is left to replay.
    for (size_t i = mDrawnUpTo; i < mOps.size(); ++i) {
        Replay(mOps[i], nullptr);
    }
}

void DrawList::EndFrame() {
    // Only a recording frame ends; a second call, or one without BeginFrame, does nothing.
    if (mState != State::Recording) {
        return;
    }
    if (tRecording == this) {
        tRecording = nullptr;
    }
    // The state is Passing while replaying, as in Direct.
    mState = State::Passing;
    if (mFlushed) {
        // Drawn as it came, with the pixels touched on the way: whole now, and the next frame whole too.
        ReplayAll();
        mDamage.assign(1, mBounds);
        mDamageWhole = true;
        mWhole = true;
    } else if (mOps.empty()) {
        // Nothing drawn: the pixels are the last frame's, which the last list still describes.
        mDamage.clear();
        mDamageWhole = false;
        // Returns before the swap so mLastOps still describes the pixels, and nothing is added to
        // the unpresented damage.
        mState = State::Idle;
        return;
    } else {
        ComputeDamage();
        if (mDamageWhole) {
            ReplayAll();
        } else {
            for (const Op& op : mOps) {
                if (!HasArea(op.box)) {
                    continue;
                }
                // An uncut draw that meets any damage is drawn whole, once; ComputeDamage already
                // grew the damage to cover its box.
                if (!op.cuttable) {
                    for (const Rect& d : mDamage) {
                        if (Overlap(d, op.box)) {
                            Replay(op, nullptr);
                            break;
                        }
                    }
                    continue;
                }
                // A cuttable draw is drawn once per damage rectangle it meets, each time cut to
                // that rectangle. The rectangles do not overlap, so no pixel is drawn twice.
                for (const Rect& d : mDamage) {
                    if (Overlap(d, op.box)) {
                        Replay(op, &d);
                    }
                }
            }
        }
        mWhole = false;
    }
    if (mDamageWhole) {
        mUnpresentedWhole = true;
    } else if (!mUnpresentedWhole) {
        mUnpresented.insert(mUnpresented.end(), mDamage.begin(), mDamage.end());
        // More than 256 pending rectangles make the next present whole.
        if (mUnpresented.size() > kMaxUnpresented) {
            mUnpresentedWhole = true;
        }
    }
    // This frame's ops become the last frame's. The older buffers are cleared and reused and keep
    // their capacity.
    std::swap(mOps, mLastOps);
    std::swap(mPayload, mLastPayload);
    mOps.clear();
    mPayload.clear();
    mState = State::Idle;
}

}  // namespace Plix
