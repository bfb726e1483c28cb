/*
 * Tests how SharedImageHandle counts references on a SharedImageEntry. Each handle holding the
 * entry adds one to refCount. The release that brings refCount to 0 raises the owning
 * application's mSharedImagesReleased flag. An image set with SetUnshared belongs to the handles,
 * which delete it exactly once. After the application is gone, entries still held are left with a
 * null app pointer. The fixture builds an entry linked to a PlixAppBase that is never started, and
 * TakeFlag reads and clears the flag, so each check sees only the releases since the previous
 * call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

#include "framework/app/plix_app_base.h"
#include "framework/app/shared_image.h"
#include "framework/draw/image.h"

namespace {

using Plix::SharedImageEntry;
using Plix::SharedImageHandle;

// Counts its deletions.
class CountedImage : public Plix::Image {
public:
    explicit CountedImage(int* deletes) : mDeletes(deletes) {}
    // Adds one to a counter the test owns, so a test can tell how many times, and whether, an
    // image was deleted through the handles.
    ~CountedImage() override { ++*mDeletes; }

private:
    int* mDeletes;
};

// An application (never started) and one entry flagged to it, as GetSharedImage would make it.
class SharedImageHandles : public ::testing::Test {
protected:
    // Links the entry to the application, so a last release has a flag to raise.
    SharedImageHandles() { entry.app = &app; }
    // Tests that put an image into entry.image leave it for this destructor to delete.
    ~SharedImageHandles() override { delete entry.image.load(); }

    // exchange(false) returns the flag and clears it in one step.
    bool TakeFlag() { return app.mSharedImagesReleased.exchange(false); }

    Plix::PlixAppBase app;
    SharedImageEntry entry;
    int deletes = 0;
};

TEST_F(SharedImageHandles, CopiesCountAndTheLastReleaseRaisesTheFlagOnce) {
    {
        SharedImageHandle a(&entry);
        EXPECT_EQ(entry.refCount, 1);
        {
            SharedImageHandle b(a);
            EXPECT_EQ(entry.refCount, 2);
        }
        EXPECT_EQ(entry.refCount, 1);
        EXPECT_FALSE(TakeFlag());
        SharedImageHandle empty;
        // Release on a handle that never held an entry must leave both the count and the flag
        // alone.
        empty.Release();
        EXPECT_FALSE(TakeFlag()) << "an empty handle touches nothing";
    }
    EXPECT_EQ(entry.refCount, 0);
    EXPECT_TRUE(TakeFlag());

    SharedImageHandle again(&entry);  // count back to 1, and a second drop flags again
    again.Release();
    // The second Release finds nothing to drop: the count stays 0 instead of going negative, and
    // the flag from the first drop is the only one.
    again.Release();
    EXPECT_EQ(entry.refCount, 0);
    EXPECT_TRUE(TakeFlag());
}

TEST_F(SharedImageHandles, AnUnsharedImageIsDeletedOnceWhicheverHandleGoesFirst) {
    // Runs both orders, so the deletion cannot depend on which handle first got the image.
    for (bool originalFirst : {true, false}) {
        int count = 0;
        auto original = std::make_unique<SharedImageHandle>();
        original->SetUnshared(std::make_unique<CountedImage>(&count));
        auto copy = std::make_unique<SharedImageHandle>(*original);
        EXPECT_EQ(copy->GetImage(), original->GetImage());
        SharedImageHandle assigned;
        assigned = *copy;
        (originalFirst ? original : copy).reset();
        EXPECT_EQ(count, 0) << "still referred to";
        ASSERT_NE(assigned.GetImage(), nullptr);
        EXPECT_EQ(assigned.GetImage()->width, 0);  // readable: not freed
        assigned.Release();
        // Releasing twice drops only the one reference this handle had; the remaining handle still
        // keeps the image alive.
        assigned.Release();
        (originalFirst ? copy : original).reset();
        EXPECT_EQ(count, 1) << "originalFirst " << originalFirst;
    }
}

TEST_F(SharedImageHandles, SelfAssignmentAndMovesKeepTheCount) {
    SharedImageHandle h;
    h.SetUnshared(std::make_unique<CountedImage>(&deletes));
    h.SetShared(&entry);  // drops the unshared image, holds the entry again
    EXPECT_EQ(deletes, 1);
    SharedImageHandle& alias = h;
    // The alias lets the handle be assigned to itself; each form below must neither take a second
    // reference nor drop the only one.
    h = alias;
    h.Assign(alias);
    h = std::move(alias);
    EXPECT_EQ(h.GetEntry(), &entry);
    EXPECT_EQ(entry.refCount, 1);

    SharedImageHandle moved(std::move(h));
    EXPECT_EQ(h.GetEntry(), nullptr);
    EXPECT_EQ(entry.refCount, 1);
    // target adds a second reference (count 2); the move then drops target's own reference and
    // takes over moved's, which leaves 1.
    SharedImageHandle target(&entry);
    target = std::move(moved);
    EXPECT_EQ(entry.refCount, 1);
    EXPECT_FALSE(TakeFlag()) << "the count never passed through 0";
}

TEST_F(SharedImageHandles, AssignTakesOnlyTheEntryAndSetUnsharedReleasesIt) {
    SharedImageHandle unsharedOnly;
    unsharedOnly.SetUnshared(std::make_unique<CountedImage>(&deletes));
    SharedImageHandle target(&entry);
    // Assign copies only the entry pointer, which is null here: target gives up its reference, the
    // count falls to 0, and the unshared image is not taken.
    target.Assign(unsharedOnly);
    EXPECT_EQ(target.GetEntry(), nullptr);
    EXPECT_EQ(target.GetImage(), nullptr);
    EXPECT_EQ(entry.refCount, 0);
    EXPECT_TRUE(TakeFlag());

    entry.image = new CountedImage(&deletes);
    SharedImageHandle both(&entry);
    EXPECT_EQ(both.GetImage(), entry.image.load());
    auto own = std::make_unique<CountedImage>(&deletes);
    Plix::Image* ownImage = own.get();
    both.SetUnshared(std::move(own));  // releases the entry first
    EXPECT_EQ(entry.refCount, 0);
    EXPECT_EQ(both.GetSharedImage(), nullptr);
    EXPECT_EQ(both.GetImage(), ownImage);
    EXPECT_TRUE(TakeFlag());
    // Neither image has been deleted yet: the entry's image waits for the fixture destructor, and
    // the unshared one is held by both.
    EXPECT_EQ(deletes, 0);
}

// Built for the thread checker: the counts are changed by two threads without any lock.
TEST_F(SharedImageHandles, TwoThreadsCopyingAndReleasingLeaveTheCount) {
    // base keeps one reference for the whole run, so the count only rises and falls above 1 and a
    // correct count never reaches 0.
    SharedImageHandle base(&entry);
    auto churn = [&base] {
        for (int i = 0; i < 200000; ++i) {
            SharedImageHandle copy(base);
            SharedImageHandle other;
            other = copy;
        }
    };
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
    EXPECT_EQ(entry.refCount, 1);
    EXPECT_FALSE(TakeFlag());
}

TEST(SharedImageAfterTheApplication, HeldEntriesAreDetachedAndUnheldOnesDeleted) {
    int deletes = 0;
    SharedImageHandle survivor;
    SharedImageEntry* detached = nullptr;
    {
        Plix::PlixAppBase app;
        SharedImageHandle dropped;
        // A handle filled this way joins the application's entry for that name, with refCount 1.
        app.GetSharedImage(survivor, "!kept", "");
        app.GetSharedImage(dropped, "!dropped", "");
        ASSERT_EQ(survivor.GetImage(), nullptr);  // no image factory: the entries have no image
        detached = survivor.GetEntry();
        detached->image = new CountedImage(&deletes);
        dropped.GetEntry()->image = new CountedImage(&deletes);
        // Releasing while the application still exists leaves this entry unheld, so the
        // application's destructor frees it and its image, which makes deletes 1.
        dropped.Release();
    }
    EXPECT_EQ(deletes, 1) << "the unheld entry went with the application";
    // The surviving entry no longer points at the destroyed application, so a later release has
    // nothing to write into it.
    EXPECT_EQ(detached->app.load(), nullptr);
    ASSERT_NE(survivor.GetImage(), nullptr);
    survivor.Release();  // writes nothing into the dead application
    EXPECT_EQ(detached->refCount, 0);
    // The process would end here and leak the entry on purpose; the test tidies up.
    delete detached->image.load();
    delete detached;
}

}  // namespace
