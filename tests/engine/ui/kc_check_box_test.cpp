/*
 * Tests a check box widget that loads its pictures from XML, using one solid colour per state.
 * Each case builds a fresh box, sets its checked, hover and disabled state, draws it, and reads
 * one pixel inside it. The second test sends mouse events through the fixture's manager and checks
 * both the toggling and the "release" reports the listener collects.
 */
#include "engine/ui/kc_check_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/textures/kc_texture.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/ui/button_test_support.h"

namespace {

using buttontest::ButtonFixture;

// Unchecked: red, green when hovered, white when disabled. Checked: blue, and no over picture that loads.
const char* const kBox = R"(<element x="10" y="10" width="4" height="4">
    <texture id="normal" texture="red"/><texture id="over" texture="green"/><texture id="disabled" texture="white"/>
    <texture id="check_normal" texture="blue"/><texture id="check_over" texture="missing"/>
</element>)";

class CheckBoxTest : public ButtonFixture {
protected:
    KCCheckBox* Make()
    {
        auto* box = new KCCheckBox(nullptr, &listener);
        // The box's own address is the id the listener is set to expect.
        listener.expectedId = reinterpret_cast<intptr_t>(box);
        box->LoadXml(Element(kBox), engine.get());
        box->SetVisible(true);
        manager->AddChild(box);
        return box;
    }

    // The colour the box shows after an update, drawn onto a small screen.
    uint32_t Shown(KCCheckBox& box)
    {
        box.Update();
        Plix::MemoryImage screen;
        screen.Create(32, 32);
        Plix::Graphics g(&screen);
        box.Draw(g);
        // The box covers x and y 10 to 13, so pixel (11,11) lies inside it; in a 32-wide buffer
        // its index is 11 * 32 + 11 = 363.
        return screen.GetBits()[11 * 32 + 11];
    }
};

TEST_F(CheckBoxTest, ShowsThePictureOfItsStateAndLook)
{
    const struct {
        const char* name;
        bool checked, over, disabled;
        uint32_t shown;
    } cases[] = {
        {"unchecked", false, false, false, kRed},
        {"unchecked, hovered", false, true, false, kGreen},
        {"unchecked, disabled", false, true, true, kWhite},
        {"checked", true, false, false, kBlue},
        {"checked, hovered: the over picture does not load", true, true, false, kBlue},
        {"checked, disabled: no picture", true, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each case, deleted after it, so no state carries over from the last case.
        KCCheckBox* box = Make();
        box->SetChecked(c.checked);
        // Hover is set straight on the field here; the mouse test below reaches it through real
        // moves.
        box->isOver = c.over;
        box->disabled = c.disabled;
        EXPECT_EQ(Shown(*box), c.shown);
        delete box;
    }
}

TEST_F(CheckBoxTest, AReleaseOnTheBoxTogglesItAndEveryReleaseIsTold)
{
    KCCheckBox* box = Make();
    // The move comes first so the box counts as hovered before the press.
    manager->HandleMouseMove(11, 11);
    manager->HandleMouseDown(11, 11, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseUp(11, 11, Plix::WidgetManager::ClickLeft);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(Shown(*box), kBlue);
    // A right-button press and release also toggles the box, back to unchecked.
    manager->HandleMouseDown(11, 11, Plix::WidgetManager::ClickRight);
    manager->HandleMouseUp(11, 11, Plix::WidgetManager::ClickRight);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"release", "release"}));

    // Pressed, then released after the pointer has left it: told, not toggled.
    manager->HandleMouseDown(11, 11, Plix::WidgetManager::ClickLeft);
    // (30,30) is outside the box's 10 to 13 range.
    manager->HandleMouseDrag(30, 30);
    manager->HandleMouseUp(30, 30, Plix::WidgetManager::ClickLeft);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"release"}));

    // Without a listener the box still toggles.
    box->SetListener(nullptr);
    // The drag left the pointer at (30,30), so it must come back over the box before the next
    // press.
    manager->HandleMouseMove(11, 11);
    manager->HandleMouseDown(11, 11, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseUp(11, 11, Plix::WidgetManager::ClickLeft);
    EXPECT_TRUE(box->IsChecked());
}

}  // namespace
