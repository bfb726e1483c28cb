#include "engine/textures/texture_registry.h"

#include <gtest/gtest.h>

#include "engine/textures/image_handle.h"
#include "engine/textures/kc_image_desc.h"
#include "framework/draw/image.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"

namespace {

using enginetest::PictureApp;

class TextureRegistryTest : public testing::Test {
protected:
    TextureRegistryTest() : here(dir.path()) {
        enginetest::WritePicture(dir, "images/btn.png", 4, 3, 0xFF102030);
        enginetest::WritePicture(dir, "images/other.png", 2, 2, 0xFF000000);
        dir.write("images/broken.png", "not a picture");
    }

    testing_support::TempDir dir;
    pak_test::CurrentDir here;
    PictureApp app;
    TextureRegistry registry{&app};
};

TEST_F(TextureRegistryTest, RegistersFilesThatOpenExactlyAndLoadsNothing) {
    dir.write("images/folder.png/inside.png", "x");
    auto document = enginetest::ParseXml(
        "<root>"
        "<texture id='btn' file='images/btn.png'/>"
        "<texture id='btn' file='images/other.png'/>"      // a duplicate id keeps the first file
        "<texture id='btn_again' file='images/btn.png'/>"  // ids may share a file
        "<texture id='upper' file='Images\\BTN.png'/>"       // found in any letter case, as it opens
        "<texture id='gone_again' file='images/missing.png'/>"
        "<texture id='folder' file='images/folder.png'/>"  // a folder is not a picture
        "<texture id='bare' file='images/btn'/>"           // no extension: the file does not open as written
        "<texture id='gone' file='images/missing.png'/>"
        "<texture file='images/other.png'/>"               // no id
        "<texture id='nofile'/>"
        "<texture id='empty' file=''/>"
        "<texture id='broken' file='images/broken.png'/>"  // opens, so it is registered; it just never loads
        "<element type='kcdialog' name='x'><texture id='nested' file='images/btn.png'/></element>"
        "</root>");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(registry.Load(enginetest::Root(*document)));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(registry.Size(), 4u);
    EXPECT_TRUE(registry.Has("btn"));
    EXPECT_TRUE(registry.Has("upper"));
    EXPECT_TRUE(registry.Has("btn_again"));
    EXPECT_TRUE(registry.Has("broken"));
    for (const char* id : {"bare", "gone", "gone_again", "folder", "nofile", "empty", "nested", ""}) {
        EXPECT_FALSE(registry.Has(id)) << id;
    }
    // Each id left out says so, with the reason.
    for (const char* line : {"file images/missing.png: No such file or directory; texture \"gone\" is left out\n",
                             "file images/missing.png: No such file or directory; texture \"gone_again\" is left out\n",
                             "file images/folder.png: Is a directory; texture \"folder\" is left out\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    EXPECT_EQ(registry.Find("btn_again").GetDesc()->GetFile(), "images/btn.png");
    ImageHandle btn = registry.Find("btn");
    ASSERT_FALSE(btn.IsEmpty());
    EXPECT_EQ(btn.GetDesc()->GetFile(), "images/btn.png");
    EXPECT_EQ(btn.GetDesc()->GetImage(), nullptr) << "registering loads no picture";
    ASSERT_NE(btn.GetImage(), nullptr) << "the first draw locks and loads";
    EXPECT_EQ(btn.GetRect(), Rect(0, 0, 4, 3));

    ImageHandle broken = registry.Find("broken");
    EXPECT_EQ(broken.GetImage(), nullptr);
    EXPECT_EQ(broken.GetRect(), Rect());

    ImageHandle unknown = registry.Find("quit_title");
    EXPECT_TRUE(unknown.IsEmpty());
    EXPECT_EQ(unknown.GetImage(), nullptr);
    EXPECT_FALSE(unknown.IsLocked()) << "an empty handle holds nothing";
}

TEST_F(TextureRegistryTest, LocksAreCountedAcrossHandles) {
    ASSERT_TRUE(registry.Register("btn", "images/btn.png"));
    KCImageDesc* desc = registry.Find("btn").GetDesc();
    {
        ImageHandle first = registry.Find("btn");
        ImageHandle second = registry.Find("btn");
        first.Lock();
        first.Lock();  // a handle holds at most one lock
        second.Lock();
        EXPECT_EQ(desc->GetLockCount(), 2);
        Plix::Image* image = desc->GetImage();
        ASSERT_NE(image, nullptr);
        first.Unlock();
        EXPECT_EQ(desc->GetImage(), image) << "the second lock keeps the picture";
        second.Unlock();
        EXPECT_EQ(desc->GetImage(), nullptr) << "the last unlock frees it";

        // Assigning a locked handle takes a lock along; an unlocked one takes none.
        first.Lock();
        ImageHandle copy;
        copy = first;
        EXPECT_TRUE(copy.IsLocked());
        EXPECT_EQ(desc->GetLockCount(), 2);
        ImageHandle plain(first);  // copies start unlocked
        EXPECT_FALSE(plain.IsLocked());
        ImageHandle target;
        target = plain;
        EXPECT_FALSE(target.IsLocked());
        first.Unlock();

        // Assigning the last locked handle to itself keeps the picture it holds.
        image = desc->GetImage();
        ASSERT_NE(image, nullptr);
        ImageHandle& same = copy;
        copy = same;
        EXPECT_TRUE(copy.IsLocked());
        EXPECT_EQ(desc->GetLockCount(), 1);
        EXPECT_EQ(desc->GetImage(), image);

        // Release gives the lock back and forgets the picture.
        copy.Release();
        EXPECT_TRUE(copy.IsEmpty());
        EXPECT_EQ(desc->GetLockCount(), 0);

        // Handles that go out of scope give their locks back.
        first.Lock();
        second.Lock();
    }
    EXPECT_EQ(desc->GetLockCount(), 0);
    EXPECT_EQ(desc->GetImage(), nullptr);
    // An unlock with no lock to match cannot drive the count below zero.
    desc->Unlock();
    desc->Lock();
    EXPECT_EQ(desc->GetLockCount(), 1);
    EXPECT_NE(desc->GetImage(), nullptr);
    desc->Unlock();
}

}  // namespace
