/*
 * Tests the application's image bookkeeping with a fake factory and a plain PlixAppBase that has
 * no display. PixelImage adds itself to the application's memory image set at construction and
 * removes itself at destruction, so the walks over that set (reinit, extra data, native data)
 * reach only live images. FakeFactory records every load and counts deletions through a shared
 * counter, which lets the tests see when CopyImageRect makes an image, when GetSharedImage loads
 * or reuses an entry, and when CleanSharedImages deletes an entry nobody holds any longer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/image_factory.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/image.h"

namespace {

// A registered image as the software image is: in its application's set from construction to destruction.
// Its pixels are one word each; DrawImage copies from another PixelImage. It counts the walks' calls.
class PixelImage : public Plix::Image {
public:
    // Registration happens only when an application is given; the optional counter is shared with
    // the factory so that the tests can see deletions.
    PixelImage(Plix::PlixAppBase* app, int w, int h, int* deletes = nullptr) : mApp(app), mDeletes(deletes) {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * h, 0);
        if (mApp) mApp->AddMemoryImage(this);
    }
    ~PixelImage() override {
        if (mApp) mApp->RemoveMemoryImage(this);
        if (mDeletes) ++*mDeletes;
    }

    // Pixels are stored row by row, so (x, y) is at y * width + x; there is no bounds check.
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }

    // Copies an s.width x s.height block from the source rectangle to (x, y); colour and mode are
    // ignored, and a source that is not a PixelImage throws std::bad_cast.
    void DrawImage(Image& source, int x, int y, const Rect& s, const Color&, int) override {
        auto& src = dynamic_cast<PixelImage&>(source);
        for (int j = 0; j < s.height; ++j) {
            for (int i = 0; i < s.width; ++i) {
                At(x + i, y + j) = src.At(s.x + i, s.y + j);
            }
        }
    }
    void Reinitialize() override { ++reinits; }
    void DropNativeAlpha() override { ++nativeAlphaDrops; }
    void DropExtraBuffers() override { ++extraDrops; }

    std::vector<uint32_t> pixels;
    int reinits = 0;
    int nativeAlphaDrops = 0;
    int extraDrops = 0;

private:
    Plix::PlixAppBase* mApp;
    int* mDeletes;
};

// Makes PixelImages; "loads" any path without "missing" in it as a 2 x 1 image, and records the loads.
class FakeFactory : public Plix::ImageFactory {
public:
    std::unique_ptr<Plix::Image> NewImage(Plix::PlixAppBase* app) override {
        return std::make_unique<PixelImage>(app, 0, 0, &deletes);
    }
    std::unique_ptr<Plix::Image> NewImage(Plix::PlixAppBase* app, int w, int h) override {
        return std::make_unique<PixelImage>(app, w, h, &deletes);
    }
    std::unique_ptr<Plix::Image> LoadDisplayImage(Plix::PlixAppBase* app, const std::string& path,
                                                  bool commit) override {
        loads.push_back(path + (commit ? " commit" : ""));
        // A null result stands for a failed load, which the shared-image tests rely on.
        if (path.find("missing") != std::string::npos) return nullptr;
        auto image = std::make_unique<PixelImage>(app, 2, 1, &deletes);
        image->filePath = path;
        return image;
    }

    std::vector<std::string> loads;
    int deletes = 0;
};

class ImageRegistry : public ::testing::Test {
protected:
    static Plix::AppServices Services(Plix::ImageFactory* factory) {
        Plix::AppServices s;
        s.images = factory;
        return s;
    }
    FakeFactory factory;
    // The application gets only an image factory, so it has no display.
    Plix::PlixAppBase app{Services(&factory)};
};

TEST_F(ImageRegistry, ImagesRegisterWithoutADisplayAndTheWalksVisitEach) {
    ASSERT_EQ(app.GetDisplay(), nullptr);
    std::vector<std::unique_ptr<PixelImage>> images;
    for (int i = 0; i < 3; ++i) images.push_back(std::make_unique<PixelImage>(&app, 1, 1));
    EXPECT_EQ(app.MemoryImages().size(), 3u);

    app.ReinitImages();
    // Two extra-data walks and one native-data walk give the counts checked below, 2 native-alpha
    // drops and 1 extra-buffer drop, for each image.
    app.DeleteImageExtraData();
    app.DeleteImageExtraData();
    app.DeleteImageNativeData();
    for (const auto& image : images) {
        EXPECT_EQ(image->reinits, 1);
        EXPECT_EQ(image->nativeAlphaDrops, 2);
        EXPECT_EQ(image->extraDrops, 1);
    }
    // Destroying the images empties the set, because each removes itself.
    images.clear();
    EXPECT_TRUE(app.MemoryImages().empty());
}

TEST_F(ImageRegistry, CopyImageRectTakesThePixelsOfTheRectangleAndTheAttributes) {
    PixelImage source(&app, 64, 64);
    for (int y = 0; y < 64; ++y) {
        // Each pixel encodes its coordinates as 1000 * y + x, so any copied value shows where it
        // came from.
        for (int x = 0; x < 64; ++x) source.At(x, y) = 1000u * y + x;
    }
    source.rows = 2;
    source.columns = 3;
    source.animation = std::make_unique<Plix::ImageAnimation>();
    source.animation->frameDelay = 7;

    // For the rectangle at x 10, y 20, 30 wide and 40 high, the copy's (0, 0) is the source's (10,
    // 20), i.e. 20010, and its (29, 39) is the source's (39, 59), i.e. 59039.
    std::unique_ptr<Plix::Image> copy = app.CopyImageRect(source, Rect(10, 20, 30, 40));
    ASSERT_NE(copy, nullptr);
    auto& pixels = dynamic_cast<PixelImage&>(*copy);
    EXPECT_EQ(pixels.width, 30);
    EXPECT_EQ(pixels.height, 40);
    EXPECT_EQ(pixels.At(0, 0), 20010u);
    EXPECT_EQ(pixels.At(29, 39), 59039u);
    EXPECT_EQ(pixels.rows, 2);
    EXPECT_EQ(pixels.columns, 3);
    ASSERT_NE(pixels.animation, nullptr);
    EXPECT_EQ(pixels.animation->frameDelay, 7);
    EXPECT_EQ(app.MemoryImages().count(copy.get()), 1u);

    std::unique_ptr<Plix::Image> whole = app.CopyImage(source);
    EXPECT_EQ(dynamic_cast<PixelImage&>(*whole).pixels, source.pixels);

    // A default-built application has no factory, so copies and loads give null.
    Plix::PlixAppBase bare;  // without a factory there is nothing to make images with
    EXPECT_EQ(bare.CopyImage(source), nullptr);
    EXPECT_EQ(bare.LoadDisplayImage("a.png", true), nullptr);
}

TEST_F(ImageRegistry, SharedImagesAreFoundInAnyCaseAndLoadedOnce) {
    struct Ask {
        const char* name;
        const char* variant;
        bool created;
    };
    const Ask asks[] = {
        {"anim/Foo.png", "", true},
        {"ANIM/foo.PNG", "", false},
        {"anim/foo.png", "big", true},  // another variant is another entry
        {"!Canvas", "", true},          // never loaded: an empty image
        {"!canvas", "", false},
        {"gone/missing.png", "", true},
        {"GONE/MISSING.PNG", "", false},  // a failed load is not retried
    };
    std::vector<Plix::SharedImageHandle> handles(std::size(asks));
    for (size_t i = 0; i < std::size(asks); ++i) {
        // The flag starts at the opposite of the expected value, so the check proves that
        // GetSharedImage wrote it.
        bool created = !asks[i].created;
        Plix::SharedImageHandle& back = app.GetSharedImage(handles[i], asks[i].name, asks[i].variant, &created);
        EXPECT_EQ(&back, &handles[i]);
        EXPECT_EQ(created, asks[i].created) << asks[i].name;
    }
    EXPECT_EQ(factory.loads, (std::vector<std::string>{"anim/Foo.png", "anim/foo.png", "gone/missing.png"}));
    // The entries are Foo.png, its "big" variant, the canvas and the failed load; the loads keep
    // the spelling of the first request.
    EXPECT_EQ(app.SharedImages().size(), 4u);
    EXPECT_EQ(handles[0].GetEntry(), handles[1].GetEntry());
    EXPECT_EQ(handles[0].GetEntry()->refCount, 2);
    ASSERT_NE(handles[0].GetImage(), nullptr);
    EXPECT_EQ(handles[0].GetImage()->filePath, "anim/Foo.png");
    ASSERT_NE(handles[3].GetImage(), nullptr);
    EXPECT_EQ(handles[3].GetImage()->width, 0);
    EXPECT_EQ(handles[5].GetEntry(), handles[6].GetEntry());
    EXPECT_EQ(handles[5].GetImage(), nullptr);

    // Asking again with a handle that holds something lets go of it first.
    app.GetSharedImage(handles[1], "!canvas", "");
    // handles[1] moved from Foo.png to the canvas: Foo.png falls from 2 to 1, and the canvas rises
    // from 2 to 3.
    EXPECT_EQ(handles[0].GetEntry()->refCount, 1);
    EXPECT_EQ(handles[3].GetEntry()->refCount, 3);
}

TEST_F(ImageRegistry, CleanUpDeletesOnlyUnheldEntriesAndOnlyWhenAsked) {
    Plix::SharedImageHandle kept, dropped, retaken;
    app.GetSharedImage(kept, "kept.png", "");
    app.GetSharedImage(dropped, "dropped.png", "");
    app.GetSharedImage(retaken, "retaken.png", "");
    // Releasing only drops the reference and raises the released flag; the image stays until a
    // clean-up.
    dropped.Release();
    retaken.Release();
    EXPECT_EQ(factory.deletes, 0) << "releasing does not delete";
    EXPECT_TRUE(app.mSharedImagesReleased);
    app.GetSharedImage(retaken, "RETAKEN.PNG", "");  // taken again before the clean-up: survives it

    app.PerformUpdate();  // every update step cleans up
    EXPECT_EQ(factory.deletes, 1);
    EXPECT_FALSE(app.mSharedImagesReleased);
    EXPECT_EQ(app.SharedImages().size(), 2u);
    // Entries are keyed by name and variant regardless of case, so the upper-case lookup would
    // still find dropped.png had it survived.
    EXPECT_EQ(app.SharedImages().count({"DROPPED.PNG", ""}), 0u);
    // retaken.png was found again instead of being loaded a second time.
    EXPECT_EQ(factory.loads.size(), 3u);

    kept.Release();
    app.mSharedImagesReleased = false;  // nobody asked: nothing happens
    app.CleanSharedImages();
    EXPECT_EQ(app.SharedImages().size(), 2u);
    app.mSharedImagesReleased = true;
    app.CleanSharedImages();
    EXPECT_EQ(app.SharedImages().size(), 1u);
    EXPECT_EQ(factory.deletes, 2);
    // Of the three registered images only retaken.png's is left; each deleted image removed itself
    // from the set.
    EXPECT_EQ(app.MemoryImages().size(), 1u) << "deleted images left the image set";
}

}  // namespace
