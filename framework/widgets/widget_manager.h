#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "framework/draw/rect.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_container.h"
#include "framework/widgets/widget_flags.h"

namespace Plix {

class Graphics;
class Image;
class Widget;
class WidgetManagerHost;

// One pushed modal level.
struct ModalEntry {
    Widget* widget = nullptr;
    Widget* prevBaseModalWidget = nullptr;  // cleared when that widget leaves the tree
    Widget* prevFocusWidget = nullptr;      // likewise
    WidgetFlagsMod prevBelowModalFlagsMod;
};

struct DeferredOverlay {
    Widget* widget = nullptr;
    int32_t priority = 0;
};

// The root of the widget tree and the single entry point of its input and drawing. It decides which widget is
// under the pointer, which holds the mouse while a button is down, which has the keyboard focus, and which are
// cut off from mouse and focus by modal layers. Positions are screen coordinates (after RemapMouse).
class WidgetManager : public WidgetContainer {
public:
    // Click codes as the application passes them.
    static constexpr int ClickLeft = 1;
    static constexpr int ClickLeftDouble = 2;
    static constexpr int ClickRight = -1;
    static constexpr int ClickRightDouble = -2;
    static constexpr int ClickMiddle = 3;
    // Button bit of a click code: 1 left, 2 right, 4 middle.
    static int ButtonBit(int code) { return code < 0 ? 2 : (code == ClickMiddle ? 4 : 1); }

    explicit WidgetManager(WidgetManagerHost* host);
    // Widgets still attached are left detached, not deleted.
    ~WidgetManager() override;

    void ForgetWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    // True once anything has marked the root dirty.
    bool UpdateFrame();
    bool UpdateFramePartial(float fraction);
    // Draws the dirty top-level widgets; true when any was drawn.
    bool DrawScreen();
    void FlushDeferredOverlays(int limit);

    bool HandleMouseMove(int mx, int my);
    bool HandleMouseDrag(int mx, int my);
    bool HandleMouseDown(int mx, int my, int code);
    bool HandleMouseUp(int mx, int my, int code);
    // The position is not used.
    bool HandleMouseExit(int mx = 0, int my = 0);
    void HandleMouseWheel(int delta);
    bool HandleKeyDown(int key);
    bool HandleKeyUp(int key);
    bool HandleChar(char16_t ch);
    void HandleAppFocusGained();
    void HandleAppFocusLost();
    // Releases the held buttons on the widget holding them.
    void DropDownWidget();

    void PushModal(Widget* widget);
    void PushModalWithFlags(Widget* widget, const WidgetFlagsMod& belowMod);
    void PopModal(Widget* widget);
    // Takes the widget's level off the stack wherever it lies: from the top as PopModal does; from beneath a
    // later level, which then restores what lay below the removed one when it goes. Nothing when it has none.
    void RemoveModal(Widget* widget);
    void ApplyModalFlags(Widget* widget, const WidgetFlagsMod& belowMod);

    void SetMouseRemap(const Rect& dest, const Rect& source);
    // From the source rectangle to the destination; an empty source leaves the point as it is.
    void RemapMouse(int& mx, int& my) const;

    // localX and localY may be null.
    Widget* GetWidgetAt(int mx, int my, int* localX, int* localY);
    void RecheckMouseOver();
    // Whether the pointer may lie on the widget or anything below it where it stands now (true unless a batch of
    // moves knows the widget under the pointer). Asked before a move, handed to RecheckMouseOverAfterMove.
    bool MayBeUnderPointer(const Widget& widget) {
        // Inline for the pieces of a row, asked twice a move: a leaf of the node last found holding the pointer.
        moveCount = HitChanges::Count();
        moveWidget = &widget;
        if (overKnown && pointerNode && widget.parent == pointerNode && widget.manager == this &&
            widget.children.empty()) {
            return LeafMayTake(widget, pointerNodeX, pointerNodeY);
        }
        return MayBeUnderPointerLooked(widget);
    }
    // After the widget moved or changed size: the widget under the pointer is found again, unless a batch of
    // moves knows it and the widget lay away from the pointer before (pointerWasOn false) and after the move.
    void RecheckMouseOverAfterMove(const Widget& widget, bool pointerWasOn);
    // Asked in place of MayBeUnderPointer before a slide of the widget to newX along its rows (its y, size and
    // insets kept): whether a batch that knows the widget under the pointer finds the pointer off the inner
    // rectangle of the widget, a leaf, both where it lies and where it slides to (the rectangle moves with it).
    // Then NoteSlideOffPointer notes the slide in place of RecheckMouseOverAfterMove.
    bool SlideStaysOffPointer(const Widget& widget, int newX) {
        moveCount = HitChanges::Count();
        moveWidget = &widget;
        if (!overKnown || widget.manager != this || !widget.parent || !widget.children.empty()) {
            return false;
        }
        // The first slide of a batch looks the parent's place up (and the widget's own at once).
        if (widget.parent != pointerNode && MayBeUnderPointerLooked(widget)) {
            return false;
        }
        if (!widget.visible) {
            return true;
        }
        const Rect inner = const_cast<Widget&>(widget).GetInnerRect();
        if (pointerNodeY < inner.y || pointerNodeY >= int64_t{inner.y} + inner.height) {
            return true;
        }
        const int64_t from = inner.x;
        const int64_t to = from + (int64_t{newX} - widget.x);
        return (pointerNodeX < from || pointerNodeX >= from + inner.width) &&
               (pointerNodeX < to || pointerNodeX >= to + inner.width);
    }
    void NoteSlideOffPointer(const Widget& widget) { NoteMoveOffPointer(widget, MemoHeldBeforeMove(widget)); }
    // Whether a move of the widget, inside a batch, finds the marks for the draw that its parent's chain takes
    // from a move (MarkDirtyFull) made already by the batch's last move, of a sibling, with nothing changed since:
    // marking them again would mark nothing more. Never for a widget at the top, whose own place decides them.
    bool ParentChainMarked(const Widget& widget) const;

    // While one lives, the caller moves widgets (Move, Resize) and changes nothing else that decides which widget
    // lies under the pointer, nor draws nor makes a widget more or less opaque: a move far from the pointer then
    // leaves the widget under it as the last look found it, without another walk of the whole tree, and the moves
    // of one parent's children mark the parent's chain for the draw once. Batches nest. A batch begun while the last look still holds
    // (nothing that decides the hit test changed since) starts from it, else its first move near enough walks.
    class MoveBatch {
    public:
        explicit MoveBatch(WidgetManager* manager);
        ~MoveBatch();
        MoveBatch(const MoveBatch&) = delete;
        MoveBatch& operator=(const MoveBatch&) = delete;

    private:
        WidgetManager* mManager;
    };
    void SetMousePosition(int mx, int my);

    int CurrentFlags() const;
    TraversalFlags MakeTraversalFlags() const;

    Widget* ctrlTabTarget = nullptr;
    Graphics* currentGraphics = nullptr;  // valid only while DrawScreen runs
    WidgetManagerHost* app = nullptr;
    Image* drawImage = nullptr;
    Widget* popupWidget = nullptr;
    std::vector<DeferredOverlay> deferredOverlays;
    int32_t lowestOverlayPriority = INT32_MAX;
    bool appHasFocus = true;
    Widget* focusWidget = nullptr;
    Widget* downWidget = nullptr;
    Widget* overWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    WidgetFlagsMod lostFocusFlagsMod;
    WidgetFlagsMod belowModalFlagsMod;
    WidgetFlagsMod defaultBelowModalFlagsMod{0, WidgetFlagMouse | WidgetFlagFocus};
    std::vector<ModalEntry> modalStack;
    Rect mouseDestRect;
    Rect mouseSourceRect;
    bool mouseInWindow = false;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    uint32_t downButtons = 0;
    std::array<uint8_t, 255> keyDown{};
    int32_t defaultFlags = WidgetFlagUpdate | WidgetFlagDraw | WidgetFlagClip | WidgetFlagMouse | WidgetFlagFocus;

private:
    int moveBatches = 0;
    // Counts the enters and leaves: a look that made none ran nothing of the widgets' own on the way.
    uint32_t hoverChanges = 0;
    // Inside a batch: overWidget is what a walk of the tree would find under the pointer now.
    bool overKnown = false;
    // Inside a batch: the pointer in the coordinates of pointerNode, the parent of the widget last asked about
    // (MayBeUnderPointer); a look forgets it. A batch that kept the look hands it to the next one, which keeps it
    // while that look holds (nothing counted changed since).
    const WidgetContainer* pointerNode = nullptr;
    int pointerNodeX = 0;
    int pointerNodeY = 0;
    // Inside a batch: the parent whose chain the last move marked, and the count of changes after that move.
    const WidgetContainer* markedNode = nullptr;
    uint64_t markedCount = 0;
    // The pointer in the coordinates of the node, as the walk holds it; false when the walk could not hold it so.
    bool PointerIn(const WidgetContainer& node, int& px, int& py) const;
    // What a look at the pointer depends on apart from the counted fields of the widgets (HitChanges).
    struct LookState {
        Widget* over = nullptr;
        Widget* base = nullptr;
        int32_t flags = 0;
        WidgetFlagsMod belowModal;
        int32_t mouseX = 0;
        int32_t mouseY = 0;
        bool operator==(const LookState& other) const {
            return over == other.over && base == other.base && flags == other.flags &&
                   belowModal.add == other.belowModal.add && belowModal.remove == other.belowModal.remove &&
                   mouseX == other.mouseX && mouseY == other.mouseY;
        }
    };
    LookState CurrentLookState() const;
    // The last walk from the top for the widget under a point (before a disabled one is refused): what it found
    // and where, at that count of changes and with the flags it began with. A walk at that point finds the same
    // while they stand.
    struct HitMemo {
        bool known = false;
        uint64_t count = 0;
        int32_t x = 0;
        int32_t y = 0;
        Widget* base = nullptr;
        int32_t flags = 0;
        WidgetFlagsMod belowModal;
        Widget* found = nullptr;
        int32_t localX = 0;
        int32_t localY = 0;
    };
    HitMemo hitMemo;
    // The memo was made at the point, with the flags and modal base of now; held: at the count of now too.
    bool MemoMatches(int mx, int my, int flags) const;
    bool MemoHolds(int mx, int my, int flags) const {
        return MemoMatches(mx, my, flags) && hitMemo.count == HitChanges::Count();
    }
    // Asked before a move (MayBeUnderPointer): the count of changes then, and the widget asked about.
    uint64_t moveCount = 0;
    const Widget* moveWidget = nullptr;
    // After a move of a widget without children near the pointer, the memo held before it: carried over the move
    // where what the walk would find now follows from what it found before, else forgotten.
    void MemoAfterLeafMove(const Widget& widget);
    // The flags the walk for the widget under the pointer hands the widget; 0 when it never reaches it.
    int HitFlagsOf(const Widget& widget) const;
    // Which of a and b that walk meets first: 1 a, 2 b, 0 not told (b below a, or not in one tree).
    int MetFirst(const Widget& a, const Widget& b) const;
    // The last look found overWidget, at that count of changes and in that state; it holds while both stand.
    bool lookKnown = false;
    uint64_t lookCount = 0;
    LookState lookState;
    bool LookHolds() const;
    void KeepLook(uint64_t count);

    Widget* FindWidgetAt(WidgetContainer& container, int px, int py, int flags, int* localX, int* localY);
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    // Whether the point (in the container's coordinates, held as the walk holds it) falls in the inner rectangle
    // of the visible widget or of a visible widget below it: whether the walk could find the point there.
    static bool SubtreeMayTake(const Widget& widget, int px, int py);
    // Whether the point falls in the visible widget's own inner rectangle (all SubtreeMayTake asks of a widget
    // without children).
    static bool LeafMayTake(const Widget& widget, int px, int py) {
        if (!widget.visible) {
            return false;
        }
        const Rect inner = const_cast<Widget&>(widget).GetInnerRect();
        return px >= inner.x && px < int64_t{inner.x} + inner.width && py >= inner.y &&
               py < int64_t{inner.y} + inner.height;
    }
    // MayBeUnderPointer of any other widget, or after a look forgot the pointer's node.
    bool MayBeUnderPointerLooked(const Widget& widget);
    // The walk's memo held right before the move of the widget (asked about then): only its own fields changed since.
    bool MemoHeldBeforeMove(const Widget& widget) const {
        return moveWidget == &widget && hitMemo.count == moveCount && MemoMatches(lastMouseX, lastMouseY, CurrentFlags());
    }
    // A move inside a batch, away from the pointer before and after: it marked the chain of the widget's parent, and
    // what the walk found stands.
    void NoteMoveOffPointer(const Widget& widget, bool memoBefore);
    void ReleaseButtons(Widget* widget, uint32_t buttons);
};

}  // namespace Plix
