#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anm/anm_library.h"
#include "engine/anm/kc_anim_controller.h"
#include "framework/app/shared_image.h"
#include "framework/draw/image.h"
#include "tests/engine/anm/anm_test_files.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using anmtest::AnmBytes;

std::string Record(const std::string& name, int fps, int frames) {
    std::string text = "record " + name + "\nimage sprites.png\nmode loop\nfps " + std::to_string(fps) + "\n";
    for (int i = 0; i < frames; ++i) text += "frame " + std::to_string(i) + " 0 1 1 0 0\n";
    return text;
}

TEST(AnmLibraryTest, ReadsEachFileOnceForEveryControllerThatPlaysIt) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    enginetest::WritePicture(dir, "sprites.png", 4, 2, 0xFF102030);
    enginetest::PictureApp app;
    dir.write("anm/cook.anm", AnmBytes(Record("walk", 10, 3) + Record("still", 12, 1)));

    AnmLibrary library;
    const std::shared_ptr<const AnmFile> file = library.Share("cook");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->infos[file->records[1].info].fps, 0) << "prepared for play: a single frame never runs";
    // A changed file on disk is not read again within the load.
    dir.write("anm/cook.anm", AnmBytes(Record("other", 10, 3)));
    EXPECT_EQ(library.Share("cook"), file);
    EXPECT_EQ(library.Share("missing"), nullptr);
    EXPECT_EQ(library.Find("missing"), nullptr);

    // Two parts play the one file; each holds its own picture, and one letting it go leaves the other's.
    KCAnimController first(nullptr);
    KCAnimController second(nullptr);
    ASSERT_TRUE(first.Take(library.Share("cook")));
    ASSERT_TRUE(second.Take(library.Share("cook")));
    EXPECT_FALSE(second.Take(nullptr));
    EXPECT_EQ(first.GetFile(), second.GetFile());
    library.Clear();
    ASSERT_TRUE(first.PlayByName("walk", false));
    ASSERT_TRUE(second.PlayByName("walk", false));
    ASSERT_NE(first.GetImageSlot(0), nullptr);
    ASSERT_NE(second.GetImageSlot(0), nullptr);
    EXPECT_NE(first.GetImageSlot(0), second.GetImageSlot(0));
    Plix::SharedImageEntry* entry = first.GetImageSlot(0)->GetEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->refCount.load(), 2);

    EXPECT_NE(first.ReleaseImage(0), nullptr);
    EXPECT_EQ(first.GetImage(first.GetCurrentRecord()), nullptr);
    ASSERT_NE(second.GetImage(second.GetCurrentRecord()), nullptr);
    EXPECT_EQ(second.GetImage(second.GetCurrentRecord())->GetWidth(), 4);
    EXPECT_EQ(entry->refCount.load(), 1);
    // A record of another file is not one of this controller's.
    AnmRecord stranger;
    EXPECT_EQ(second.GetImage(&stranger), nullptr);
}

// Kept across loads, a file is parsed once while its bytes stay the same, and what a load is handed is what a
// fresh read would give it.
TEST(AnmLibraryTest, KeptFilesAreSharedAcrossLoadsWhileTheirBytesStayTheSame) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    struct Forgetting {
        ~Forgetting() { AnmLibrary::ForgetKeptFiles(); }
    } forgetting;
    // A load's library that keeps what it parses.
    const auto keeping = [] {
        AnmLibrary library;
        library.KeepParsedFiles(true);
        return library;
    };
    const auto expectAsRead = [](const std::shared_ptr<const AnmFile>& kept, const char* part) {
        const std::shared_ptr<const AnmFile> read = KCAnimController::ReadForPlay(part);
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(kept->records.size(), read->records.size());
        for (std::size_t i = 0; i < read->records.size(); ++i) {
            EXPECT_EQ(kept->records[i].name, read->records[i].name);
            EXPECT_EQ(kept->records[i].image, read->records[i].image);
            EXPECT_EQ(kept->records[i].info, read->records[i].info);
            EXPECT_EQ(kept->records[i].mirrorWidth, read->records[i].mirrorWidth);
        }
        EXPECT_EQ(kept->infos, read->infos);
        EXPECT_EQ(kept->byName, read->byName);
    };
    dir.write("anm/cook.anm", AnmBytes(Record("walk", 10, 3) + Record("still", 12, 1)));

    std::shared_ptr<const AnmFile> first;
    {
        AnmLibrary load = keeping();
        first = load.Share("cook");
        expectAsRead(first, "cook");
    }
    EXPECT_EQ(keeping().Share("cook"), first) << "the same bytes: shared";

    dir.write("anm/cook.anm", AnmBytes(Record("other", 8, 2)));
    const std::shared_ptr<const AnmFile> second = keeping().Share("cook");
    EXPECT_NE(second, first);
    expectAsRead(second, "cook");
    EXPECT_EQ(second->records[0].name, "other");

    // Damaged or gone: nothing, at every load that asks, as without keeping.
    dir.write("anm/cook.anm", "ANM!");
    for (int load = 0; load < 2; ++load)
        EXPECT_EQ(keeping().Share("cook"), nullptr);
    EXPECT_EQ(keeping().Share("missing"), nullptr);

    // A library that does not keep parses its own, beside what the others kept; forgotten, nothing is shared.
    dir.write("anm/cook.anm", AnmBytes(Record("walk", 10, 3)));
    const std::shared_ptr<const AnmFile> kept = keeping().Share("cook");
    const std::shared_ptr<const AnmFile> own = AnmLibrary().Share("cook");
    EXPECT_NE(own, kept);
    expectAsRead(own, "cook");
    EXPECT_EQ(keeping().Share("cook"), kept);
    AnmLibrary::ForgetKeptFiles();
    const std::shared_ptr<const AnmFile> anew = keeping().Share("cook");
    EXPECT_NE(anew, kept);
    expectAsRead(anew, "cook");
}

}  // namespace
