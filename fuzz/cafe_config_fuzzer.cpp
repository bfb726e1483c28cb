// Any bytes as the café's configuration and a level's data: the input up to the first NUL is read as cfg/cfg.xml
// (its level, bonus_config, workers, clients, period_items and perses blocks), what follows as a level element
// (params, hard_mode_desc, stages, overrides, upgrade, the events_queue the client pictures are preloaded from).
// The last byte chooses survival (bit 0) and hard mode (bit 1). The level is read twice, as a level following
// itself, then unloaded. Nothing may fault, hang or grow without bound, whatever the documents say.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "cafe/board/kc_board_game3.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"

namespace {

class FuzzCafeBoard : public KCBoard_Game3 {
public:
    FuzzCafeBoard() = default;

    void Read(XmlNode config, XmlNode scene, XmlNode level, bool survival, bool hard)
    {
        LoadGameConfig(config);
        mSurvival = survival;
        mHard = hard;
        mLevel = 1;
        for (int pass = 0; pass < 2; ++pass) {
            BeginLevelPictures(scene, level);
            LoadLevelData(scene, level);
            UnloadLevelData();
        }
        mLevel = 0;
        UnloadGameConfig();
    }
};

constexpr std::string_view kScene = R"(<root><param upgrade_skin="gold" default_skin="plain"/></root>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzCafeBoard* board = new FuzzCafeBoard;
    static XmlDocument* scene = [] {
        auto* document = new XmlDocument;
        XmlLoadBytes(kScene, *document);
        return document;
    }();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view configText = input.substr(0, split);
    const std::string_view levelText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const std::uint8_t mode = size > 0 ? data[size - 1] : 0;

    XmlDocument config;
    XmlDocument level;
    XmlLoadBytes(configText, config);
    XmlLoadBytes(levelText, level);
    board->Read(XmlSelectNode(config.Node(), "root"), XmlSelectNode(scene->Node(), "root"),
                XmlSelectNode(level.Node(), "level"), (mode & 1) != 0, (mode & 2) != 0);
    return 0;
}
