#pragma once

// The café fixture of tests/fixtures/cafe copied into a scratch folder, where a test may replace or add files
// (a level with other values) before a harness plays it.

#include <filesystem>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace cafetest {

class CafeFixture {
public:
    CafeFixture()
    {
        std::filesystem::copy(testing_support::sourcePath("tests/fixtures/cafe"), dir_.path(),
                              std::filesystem::copy_options::recursive);
    }
    const std::string& Path() const { return dir_.path(); }
    void Write(const std::string& relative, const std::string& text) const { dir_.write(relative, text); }
    std::string Read(const std::string& relative) const { return testing_support::readWholeFile(dir_.file(relative)); }
    // Replaces the first occurrence of from by to in the file; false when from is not there.
    bool Edit(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::string text = Read(relative);
        const std::size_t at = text.find(from);
        if (at == std::string::npos)
            return false;
        text.replace(at, from.size(), to);
        Write(relative, text);
        return true;
    }

    // Two cutscenes and the player's dialog with its button (884..1003 x 708..747): "opening" (day 2's start
    // cutscene) fades its picture in over 0.5 s and waits 0.2 s, then hides it at 0.3 s into its second episode;
    // "endless" would wait 1000 s for its actor.
    void AddCutscenes() const
    {
        Write("cfg/comix.xml", R"(<comixes>
  <comix name="opening">
    <objects><object type="pic" name="sky" file="comix/sky.png"/><object type="sound" name="bell" sound_id="click"/>
    </objects>
    <episodes>
      <episode finish_delay="0.2"><actor action="change_alpha" object="sky" val1="0" val2="1" t1="0" t2="0.5"/></episode>
      <episode><actor action="set_visible" object="sky" val="0" t="0.3"/><actor action="bogus" object="sky"/></episode>
    </episodes>
  </comix>
  <comix name="endless"><objects><object type="pic" name="sky"/></objects>
    <episodes><episode><actor action="set_visible" object="sky" val="0" t="1000"/></episode></episodes></comix>
</comixes>)");
        Edit("cfg/ui.xml", R"(<element type="kcdialog" name="comix_ui"/>)",
             R"(<element type="kcdialog" name="comix_ui"><element type="kcbutton" name="skip" x="884" y="708" )"
             R"(width="120" height="40" visible="1"/></element>)");
        Edit("cfg/l002.xml", "<level ", R"(<level onstart_comix="opening" )");
    }

private:
    testing_support::TempDir dir_;
};

}  // namespace cafetest
