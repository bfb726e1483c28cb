#pragma once

// Flat-colour art for café fixtures that are drawn: one picture of coloured squares and, for each part name, an
// animation file whose records (part name + skin + orientation + animation, for the names asked) show one
// square of the part's own colour standing on the item's position. Enough for a board to draw every part where
// it stands, in depth order, without a single drawing of the game's.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anm/anm_file.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"

namespace cafetest {

inline constexpr int kFlatSwatch = 32;
inline constexpr int kFlatColours = 12;

// Opaque colours far enough apart to tell the parts apart on a screenshot.
inline std::uint32_t FlatColour(int index)
{
    static constexpr std::uint32_t kColours[kFlatColours] = {0xFFD03030, 0xFF30A040, 0xFF3050D0, 0xFFE0C020,
                                                             0xFFB040C0, 0xFF20B0C0, 0xFFF08020, 0xFF806040,
                                                             0xFF404040, 0xFFF0F0F0, 0xFF80D080, 0xFF8080F0};
    return kColours[index % kFlatColours];
}

// The squares side by side: sheet.png in the folder.
inline bool WriteFlatSheet(const std::string& folder)
{
    ImageLib::Image image;
    image.Allocate(kFlatSwatch * kFlatColours, kFlatSwatch);
    for (int y = 0; y < kFlatSwatch; ++y) {
        for (int x = 0; x < kFlatSwatch * kFlatColours; ++x)
            image.GetBits()[y * kFlatSwatch * kFlatColours + x] = FlatColour(x / kFlatSwatch);
    }
    return WritePngImage(folder + "/sheet.png", image);
}

// anm/<part>.anm with one looping record per skin x orientation x animation, each one frame of the colour's
// square, width x height, standing on the item's position.
inline bool WriteFlatPart(const std::string& folder, const std::string& part, int colour,
                          const std::vector<std::string>& skins, const std::vector<std::string>& orients,
                          const std::vector<std::string>& anims, int width = kFlatSwatch, int height = kFlatSwatch)
{
    std::string text;
    for (const std::string& skin : skins) {
        for (const std::string& orient : orients) {
            for (const std::string& anim : anims) {
                const std::string name = part + skin + orient + anim;
                if (name.size() > 63)
                    continue;
                text += "record " + name + "\nimage sheet.png\nmode loop\nfps 10\nframe " +
                        std::to_string((colour % kFlatColours) * kFlatSwatch) + " 0 " + std::to_string(width) + " " +
                        std::to_string(height) + " " + std::to_string(-width / 2) + " " + std::to_string(-height) +
                        "\n";
            }
        }
    }
    AnmFile file;
    std::string bytes;
    if (!AnmTool::ParseAnmText(text, &file) || !AnmTool::EncodeAnm(file, &bytes))
        return false;
    std::filesystem::create_directories(folder + "/anm");
    std::ofstream out(folder + "/anm/" + part + ".anm", std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// The animations the café's items play, as far as a flat fixture needs them.
inline const std::vector<std::string>& FlatCafeAnims()
{
    static const std::vector<std::string> anims = {
        "idle", "activation", "deactivation", "ready", "pack", "shadow", "direct_green", "direct_yellow",
        "idle_green", "idle_yellow", "idle_red", "idle_thinking", "discontent", "go_happy", "go_unhappy",
        "ready_green_begin", "ready_green_action", "ready_green_end", "eating_process", "cooking_idle",
        "cooking_process_01", "cooking_process_02", "cooking_process_03", "direct_character", "switch_work",
        "switch_idle", "idle_broken_workplace", "cleaning", "cleaning_small", "greenidle", "yellowidle",
        "redidle", "freezeidle", "boss_idle_empty1", "boss_idle_empty2", "boss_move_empty", "boss_idle_full",
        "boss_move_full", "boss_idle_second", "boss_move_second", "boss_idle_full_second",
        "boss_move_full_second", "boss_take_item", "take_brush", "make_trash"};
    return anims;
}

inline const std::vector<std::string>& FlatOrients()
{
    static const std::vector<std::string> orients = {"", "b", "t", "l", "r", "tl", "tr", "bl", "br"};
    return orients;
}

}  // namespace cafetest
