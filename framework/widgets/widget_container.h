#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "framework/draw/point.h"
#include "framework/draw/rect.h"
#include "framework/widgets/hit_input.h"
#include "framework/widgets/widget_flags.h"

namespace Plix {

class Graphics;
class Widget;
class WidgetManager;

// A node of the tree through which everything on screen is updated, drawn and hit by the mouse. Children are
// kept sorted by zPriority, back-most first; the last child is top-most.
//
// Children are never deleted by their container except through RemoveAllChildren with its delete flag.
// Destroying a container leaves its children detached (parent cleared); destroying a widget that is still in
// a tree removes it from its parent first, so nothing keeps a pointer to it.
class WidgetContainer {
public:
    using ChildList = std::list<Widget*>;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer();

    virtual Rect GetRect() const;
    // Strict: rectangles that only touch do not overlap.
    virtual bool Overlaps(const WidgetContainer& other) const;
    virtual void AddChild(Widget* widget);
    virtual void RemoveChild(Widget* widget);
    virtual bool HasChild(const Widget* widget) const;
    virtual void ForgetWidget(Widget* widget);
    virtual void RemoveAllChildren(bool deleteChildren, bool recursive);
    virtual void SetFocus(Widget* widget);
    // a is met before b walking this subtree depth first, parents before children, back to front.
    virtual bool IsBehind(const WidgetContainer* a, const WidgetContainer* b) const;
    virtual void MarkTreeDirty();
    virtual void BringChildToFront(Widget* child);
    virtual void SendChildToBack(Widget* child);
    virtual void PlaceChildBehind(Widget* child, Widget* sibling);
    virtual void PlaceChildInFront(Widget* child, Widget* sibling);
    virtual Point GetAbsolutePosition() const;
    virtual void MarkChildDirty(Widget* child);
    virtual void MarkDirty();
    // Below the top level a full mark marks the way up; the top level also marks the siblings the child lay over.
    void MarkChildDirtyFull(Widget* child);
    void MarkDirtyFull();
    virtual void OnAddedToManager(WidgetManager* manager);
    virtual void OnRemovedFromManager(WidgetManager* manager);
    virtual void Update();
    // Asked right after Update: whether the next Update would change nothing, as long as nothing wakes the node.
    // A subtree whose nodes all say so is left out of the walk until something in it wakes; a node that has work
    // of its own (a timer, an animation) answers false. A shown node counts as idle only while it is marked dirty
    // (what its update would mark is marked already); the draw that clears the mark wakes it.
    virtual bool UpdateIsIdle() const { return false; }
    // Asked right after an Update that was not idle, of a node without children: whether its next updates, as long
    // as nothing wakes it, may be CoastUpdate, a cheaper update of the same outcome (a picture whose frames run on
    // while nothing else about it changes). Such a node coasts: the walk passes it with that update alone.
    virtual bool UpdateCoasts() const { return false; }
    // What Update does, cheaper for a node that coasts; it wakes, adds and removes nothing.
    virtual void CoastUpdate() { Update(); }
    // Asked as a node starts to coast: whether its coasting updates may be owed rather than run, as long as it
    // coasts. An owed step is counted where the walk passes the node (its count of updates made); what it would
    // have done to the node is done (PayCoastOwed, through PayCoastSteps) before the node's next whole update and
    // before anything reads that work or changes what it depends on. The steps must change nothing but the node's
    // own state, and no reader may reach that state without paying first.
    virtual bool CoastDefers() const { return false; }
    // The work of that many coasting updates at that frame length, less their count.
    virtual void PayCoastSteps(uint32_t /*steps*/, int /*frameMs*/) {}
    void PayCoastOwed() {
        if (coastOwed != 0) [[unlikely]] {
            PayCoastOwedNow();
        }
    }
    // The steps its parent counted for it (see owedBatch) become its own count of steps owed, and the parent counts
    // them child by child again: before anything reads or changes the count, or what the walk's count depends on.
    void TakeOwedSteps() {
        if (inOwedBatch) [[unlikely]] {
            parent->EndOwedBatch();
        }
    }
    // Hands the steps counted for the children at once to each of them; the count goes on at the parent.
    void SettleOwedSteps();
    // The node may have work again: it and every enclosing subtree are walked by the next update.
    void WakeUpdate() {
        TakeOwedSteps();  // it no longer coasts
        if (updateIdle && !inWalk) {
            LeaveRest();
        }
        updateIdle = false;
        ownIdle = false;
        coasting = false;
        // Idle children imply an idle child, and an idle node idle children: the first node found with neither
        // has every enclosing one woken already.
        for (WidgetContainer* node = parent; node && (node->childrenIdle || node->updateIdle); node = node->parent) {
            if (node->updateIdle && !node->inWalk) {
                node->LeaveRest();
            }
            node->childrenIdle = false;
            node->updateIdle = false;
            node->coasting = false;
        }
    }
    // The draw took the node's mark: an idle or coasting node is woken, so that its next update marks it again.
    void MarkDrawn() {
        TakeOwedSteps();
        dirty = false;
        ownIdle = false;
        coasting = false;
        if (updateIdle) {
            WakeUpdate();
        }
    }
    // Not virtual: the walk of every step, through every widget of the tree.
    void UpdateTree(TraversalFlags& tf);
    virtual void UpdatePartial(float fraction);
    virtual void UpdateTreePartial(TraversalFlags& tf, float fraction);
    virtual void Draw(Graphics& g);
    // g is already translated to this node's origin.
    virtual void DrawTree(TraversalFlags& tf, Graphics& g);
    virtual void SystemColorsChangedTree();
    virtual void SystemColorsChanged();

    ChildList children;
    WidgetManager* manager = nullptr;  // the root points to itself
    WidgetContainer* parent = nullptr;
    bool cursorMoved = false;
    ChildList::iterator updateCursor = children.end();
    uint32_t lastManagerUpdate = 0;
    uint32_t updateCount = 0;
    // The whole subtree (childrenIdle: every child's subtree) was idle at its last walk and nothing in it woke
    // since; a node on the walk's way holds true until something in it wakes. walkHidden: whether the node lay
    // below a hidden node (or was hidden) at that walk; an idle subtree is left out only while that still holds.
    bool updateIdle = false;
    bool childrenIdle = false;
    bool walkHidden = false;
    // The node's own update answered idle (UpdateIsIdle) and nothing woke the node itself since: while it lies as
    // hidden, or as shown, as then, the walk counts its update without running it, though its children work.
    bool ownIdle = false;
    bool inWalk = false;  // the walk is inside the node's subtree
    bool coasting = false;  // see UpdateCoasts; held true during the node's update, which a wake clears
    bool coastDefers = false;  // see CoastDefers, asked as the node started to coast
    // The coasting steps owed and the frame length they passed at (all of them: a new length pays first).
    uint32_t coastOwed = 0;
    int32_t coastOwedMs = 0;
    // The first batchCount children in the list of children at work owe their coasting steps, and did at the last
    // step with the flags and the frame length of now (the list is walked only as hidden, or as shown, as at the
    // last walk): no code runs between them and the walk's start, so the walk over the list counts each step once
    // for all of them here (batchSteps since they were last handed over, batchStep the last one's step) until
    // something touches one of them or the list (TakeOwedSteps, EndOwedBatch). inOwedBatch: a child so counted;
    // each owes a step already, so that every reader of its steps pays, and takes them, first.
    bool owedBatch = false;
    bool inOwedBatch = false;
    std::size_t batchCount = 0;
    uint32_t batchSteps = 0;
    uint32_t batchStep = 0;
    int32_t batchMs = 0;
    int32_t batchFront = 0;
    uint64_t batchFlagChanges = 0;
    bool walkingChildren = false;  // the node's walk over its children is under way
    // The node's place among its siblings: its position from the back (numbered again as the children change) and
    // its entry in the parent's children. Woken outside its parent's walk over the children, a child joins the
    // parent's list of children at work in that place; woken during the walk, the walk goes on over every child
    // from its cursor.
    uint32_t childOrder = 0;
    ChildList::iterator placeInParent;
    // The children at work after the node's last walk over them, in order (awakeKnown: the list still holds):
    // a walk over a list it holds goes from one to the next and leaves the resting ones between them alone.
    std::vector<ChildList::iterator> awakeChildren;
    bool awakeKnown = false;
    // The step in which the node's children were last walked (loopStep), and in which a walk went only over the
    // list (passStep), with the flags it handed to the children it left alone (passFlags): those count as
    // updated in that step (passInLoop: from the first up to the walk's cursor) until they are marked so, as
    // soon as one may be walked once more in the same step.
    uint32_t loopStep = 0;
    uint32_t passStep = 0;
    int32_t passFlags = 0;
    bool passInLoop = false;
    bool dirty = false;
    // Counted: they decide which widget lies under the pointer (so does the children's order, which only this
    // class writes).
    HitInput<int32_t> x = 0;
    HitInput<int32_t> y = 0;
    HitInput<int32_t> width = 0;
    HitInput<int32_t> height = 0;
    bool hasAlpha = false;  // not opaque: what lies behind is redrawn with it
    bool clip = true;
    HitFlagsMod flagsMod;
    int32_t overlayPriority = 0;
    int32_t zPriority = 0;

protected:
    // Removes child from the list, first moving a walk's cursor off it; false when it is not a child.
    bool EraseChild(Widget* child);
    void InsertByPriority(ChildList::iterator start, Widget* widget);
    // Leaves an idle subtree out of the update's walk of the step.
    void PassIdleSubtree(Widget& child, uint32_t step, TraversalFlags& tf) const;
    // The node was at rest and may be walked again: its parent's list of children at work no longer holds, and
    // what the parent's walk of this step left alone is marked updated.
    void LeaveRest();
    // The children left alone by this node's walk in this step are marked updated in it, as the full walk marks
    // them; with below, in the whole subtree walked in this step (its nodes may be walked once more with other
    // inherited visibility).
    void SettlePass(bool below);
    // UpdateTree of a coasting node: the same flags, CoastUpdate in place of Update; what the walk leaves behind is
    // as it was (a node at work, without children).
    void CoastTree(const TraversalFlags& tf);
    // A child's walk: CoastTree for a coasting child, else UpdateTree.
    static void WalkChild(Widget& child, TraversalFlags& tf);
    // The walk over the children; true when every child's subtree is idle. sameHidden: the node lies as hidden,
    // or as shown, as at its last walk.
    bool UpdateChildren(TraversalFlags& tf, bool sameHidden);
    // The walk over the list of children at work; false when the list stopped holding on the way (the walk goes
    // on over every child from the cursor).
    bool UpdateAwakeChildren(TraversalFlags& tf, bool& idle);
    // What CoastTree does for a node whose steps are owed, past the modal base, in a walk over a list: false, having
    // done nothing, where CoastTree would mark the node or pay first.
    bool OweCoastStep(int frontFlags, bool hidden, uint32_t step, int frameMs);
    // The walk over every child from the cursor on, collecting those at work.
    void UpdateChildrenFrom(TraversalFlags& tf, bool hidden, bool& idle);
    // A walk that leaves the subtree out passes the modal base when it lies within (the subtree's root included).
    void PassModalBaseWithin(const WidgetContainer& subtree, TraversalFlags& tf) const;
    // PayCoastOwed's work, out of the way of its callers.
    void PayCoastOwedNow();
    // Every child of the list owed its step just now, as a batch may count it: it starts counting.
    void BeginOwedBatch(const TraversalFlags& tf, uint32_t step, std::size_t count);
    // The batch's steps handed to its children, which are counted one by one again.
    void EndOwedBatch();
    // Detaches a widget and its whole subtree from its manager.
    static void DetachFromManager(Widget* widget);
};

}  // namespace Plix
