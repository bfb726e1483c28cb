// Any bytes as a level: a level file and its scene document (the input up to the first NUL and what follows it,
// which also serves as the configuration whose character records are read),
// loaded by the board in career or survival mode, then played for a few steps with hover, picks, money and days.
// Nothing may fault or hang, whatever the documents say.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "board/items/kc_pick_item.h"
#include "board/level/kc_board_game.h"
#include "board/paths/kc_character_info.h"
#include "framework/draw/graphics.h"
#include "fuzz/scratch_dir.h"
#include "graphics/software/memory_image.h"
#include "tests/board/level/plain_board.h"

namespace {

// Quarter-second steps; picks are taken and clients with a first member placed.
class FuzzBoard : public boardtest::PlainBoard {
public:
    FuzzBoard() { mStep = 0.25f; }
    void OnPick(KCPickItem* item) override { item->ResetPickCount(); }
    bool SpawnClient(const ClientVisitPtr& visit) override { return !visit->persons[0].empty(); }
    // The scene's bytes serve as the configuration too: its character records are read.
    void LoadGameConfig(XmlNode root) override { World().Characters().Load(root); }
    void UnloadGameConfig() override { World().Characters().Clear(); }
};

// The board reads its levels from the current directory: the scratch folder while an input runs. The fuzzer's
// own relative paths need the previous one back afterwards.
class InScratchFolder {
public:
    InScratchFolder()
    {
        std::filesystem::create_directories(fuzz_support::Scratch().File("cfg"));
        std::filesystem::current_path(fuzz_support::Scratch().File(""));
    }
    ~InScratchFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const InScratchFolder inScratch;
    static FuzzBoard* board = new FuzzBoard;
    static Plix::MemoryImage* screen = [] {
        auto* image = new Plix::MemoryImage(nullptr);
        image->Create(128, 96);
        return image;
    }();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const bool survival = size > 0 && (data[size - 1] & 1);
    const std::size_t levelSize = split == std::string_view::npos ? size : split;
    fuzz_support::Scratch().Write(survival ? "cfg/e001.xml" : "cfg/l001.xml", data, levelSize);
    const std::size_t sceneStart = std::min(levelSize + 1, size);
    fuzz_support::Scratch().Write("scene.xml", data + sceneStart, size - sceneStart);
    fuzz_support::Scratch().Write("cfg/cfg.xml", data + sceneStart, size - sceneStart);
    board->LoadConfig();

    if (board->LoadLevelNow(1, survival, false)) {
        Plix::Graphics g(screen);
        for (int step = 0; step < 8; ++step) {
            board->UpdateHover(step * 40, step * 30);
            board->PickAt({step * 40, step * 30});
            if (step == 5)
                board->CancelPicks();
            board->AddMoney(step % 2 ? 150 : -40);
            board->Update();
            board->Draw(g);
        }
    }
    board->UnloadLevel();
    board->UnloadGameConfig();
    return 0;
}
