#include <gtest/gtest.h>

#include <memory>

#include "framework/app/plix_app_base.h"
#include "graphics/software/memory_image.h"

namespace {

using Plix::MemoryImage;

std::unique_ptr<Plix::PlixAppBase> App(bool freeImagesBehind) {
    Plix::AppServices services;
    services.freeImagesBehind = freeImagesBehind;
    return std::make_unique<Plix::PlixAppBase>(services);
}

// A picture of the size, with its premultiplied words and run tables when asked, let go.
void MakeAndLetGo(Plix::PlixAppBase& app, int width, int height, bool caches) {
    auto image = std::make_unique<MemoryImage>(&app);
    if (width > 0) {
        image->Create(width, height);
        image->GetBits()[0] = 0x80FFFFFF;
        image->CommitBits();
    }
    if (caches) {
        image->BuildNativeAlpha(nullptr);
        image->BuildRLAlpha();
        image->BuildRLAdditive(nullptr);
    }
    image.reset();
    EXPECT_EQ(app.MemoryImages().size(), 0u) << "unregistered where it went";
}

// With the application's leave, a going picture's large blocks are freed on its disposing thread; a small
// picture's where it goes. Either way every block is freed (the sanitizers' leak check).
TEST(MemoryImageDisposal, LargePicturesAreFreedBehindSmallOnesAtOnce) {
    struct Case {
        int width;
        int height;
        bool caches;
        std::size_t handed;
    };
    const Case cases[] = {
        {100, 50, true, 0},    // a small picture with its caches: freed at once
        {256, 256, false, 1},  // 64 K pixels: its pixels freed behind
        {512, 300, true, 1},   // its pixels and its caches in one work
        {0, 0, false, 0},      // nothing to free
    };
    std::unique_ptr<Plix::PlixAppBase> app = App(true);
    std::size_t handed = 0;
    for (const Case& c : cases) {
        MakeAndLetGo(*app, c.width, c.height, c.caches);
        handed += c.handed;
        EXPECT_EQ(app->GetDisposer().Handed(), handed) << c.width << " x " << c.height;
    }
    app->GetDisposer().Wait();
    // Handed as the application goes: run before it has gone.
    MakeAndLetGo(*app, 512, 512, false);
    app.reset();
}

TEST(MemoryImageDisposal, WithoutTheLeaveEveryPictureIsFreedWhereItGoes) {
    std::unique_ptr<Plix::PlixAppBase> app = App(false);
    MakeAndLetGo(*app, 512, 300, true);
    EXPECT_EQ(app->GetDisposer().Handed(), 0u) << "no thread started";
    MemoryImage alone(nullptr);
    alone.Create(512, 512);
}

}  // namespace
