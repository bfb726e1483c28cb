#pragma once

// What the item tests stand on: a world (their own, or a board's that a test hands in), a folder holding the
// parts' animation files, the effects the items name, and scenes parsed from text.

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "board/items/kc_item.h"
#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "engine/effects/effect_file.h"
#include "engine/xml/xml_access.h"
#include "tests/engine/anm/anm_test_files.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace itemtest {

// One record of `frames` frames 4 x 2 pixels each, side by side in sprites.png (x = 4 * frame).
inline std::string Record(const std::string& name, const char* mode, int fps, int frames, int mirror = 0) {
    std::string text = "record " + name + "\nimage sprites.png\nmode " + mode + "\nfps " + std::to_string(fps) +
                       "\nmirror " + std::to_string(mirror) + "\n";
    for (int i = 0; i < frames; ++i) text += "frame " + std::to_string(4 * i) + " 0 4 2 1 3\n";
    return text;
}

// "onshow" starts a timer that does nothing but run; "go" starts another one.
inline constexpr const char* kItemEffects = R"(<?xml version="1.0"?>
<effects>
  <effect name="fancy_show">
    <timers>
      <timer name="shown" type="usual" ftime="1" direction="forward"/>
      <timer name="busy" type="usual" ftime="1" direction="forward"/>
    </timers>
    <messages>
      <message name="onshow" timer_id="shown" command="start"/>
      <message name="go" timer_id="busy" command="start"/>
    </messages>
  </effect>
</effects>)";

class ItemTest : public testing::Test {
protected:
    ItemTest() : here(dir.path()) {
        LoadEffectBytes(kItemEffects);
        World().Clock().SetStep(0.1f);
    }
    ~ItemTest() override {
        // A borrowed world's owner has gone with its items by now.
        ownWorld_.DestroyItems();
        UnloadEffectFile();
    }

    BoardWorld& World() { return *world_; }
    // The scenes' items are made in the board's world from now on (a board of the test's own).
    void UseWorld(BoardWorld& world) {
        world_ = &world;
        World().Clock().SetStep(0.1f);
    }

    void WriteAnm(const std::string& part, const std::string& records) {
        dir.write("anm/" + part + ".anm", anmtest::AnmBytes(records));
    }

    // Makes the items of a scene whose objects element holds the text.
    void CreateScene(const std::string& objects) {
        scene = enginetest::ParseXml("<scene><objects>" + objects + "</objects></scene>");
        World().CreateItems(XmlSelectNode(scene->Node(), "scene"));
    }
    void Place(const std::string& objects) {
        level = enginetest::ParseXml("<level><objects>" + objects + "</objects></level>");
        World().ApplyLevelPlacements(XmlSelectNode(level->Node(), "level"));
    }
    KCItem* FindItem(std::string_view name) { return World().FindItem(name); }

    testing_support::TempDir dir;
    pak_test::CurrentDir here;
    std::unique_ptr<XmlDocument> scene;
    std::unique_ptr<XmlDocument> level;

private:
    BoardWorld ownWorld_;
    BoardWorld* world_ = &ownWorld_;
};

}  // namespace itemtest
