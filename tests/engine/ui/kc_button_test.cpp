#include "engine/ui/kc_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/textures/kc_texture.h"
#include "tests/engine/ui/button_test_support.h"

namespace {

using buttontest::ButtonFixture;
using buttontest::RecordingListener;

class ButtonTest : public ButtonFixture {
protected:
    // A visible button built from the element text, at the top of the widget tree.
    KCButton* Make(const std::string& text, RecordingListener* listener = nullptr)
    {
        auto* button = new KCButton(nullptr, 0, listener);
        button->SetId(reinterpret_cast<intptr_t>(button));
        if (listener) {
            listener->expectedId = button->GetId();
        }
        button->LoadXml(Element(text), engine.get());
        button->SetVisible(true);
        manager->AddChild(button);
        return button;
    }

    // Which state layers show after an update, as "0+1" (layer numbers in order), or "-" for none.
    static std::string Shown(KCButton& button)
    {
        button.Update();
        std::string shown;
        for (int layer = KCButton::kLayerNormal; layer <= KCButton::kLayerDisabled; ++layer) {
            const KCTexture* texture = button.GetTexture(layer, 0);
            if (texture && texture->mVisible) {
                shown += (shown.empty() ? "" : "+") + std::to_string(layer);
            }
        }
        return shown.empty() ? "-" : shown;
    }
};

TEST_F(ButtonTest, ShowsThePictureOfItsState)
{
    const char* const full = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="over" texture="green"/>
        <texture id="down" texture="blue"/><texture id="disabled" texture="white"/></element>)";
    const char* const normalAndDisabled = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="disabled" texture="white"/></element>)";
    const char* const additiveOver = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="over" texture="green" mode="additive"/></element>)";
    const char* const overWithoutPicture = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="over" texture="missing"/>
        <texture id="down" texture="nowhere"/></element>)";
    const struct {
        const char* name;
        const char* element;
        bool disabled, down, over;
        const char* shown;
    } cases[] = {
        {"normal", full, false, false, false, "0"},
        {"hovered", full, false, false, true, "1"},
        {"pressed", full, false, true, true, "2"},
        {"pressed, pointer gone", full, false, true, false, "2"},
        {"disabled wins", full, true, true, true, "3"},
        {"no over or down: pressed", normalAndDisabled, false, true, true, "0"},
        {"no over or down: hovered", normalAndDisabled, false, false, true, "0"},
        {"no over or down: disabled", normalAndDisabled, true, false, false, "3"},
        {"additive over lights up the normal picture", additiveOver, false, false, true, "0+1"},
        {"additive over: pressed without down", additiveOver, false, true, true, "0"},
        {"pictures that do not load count as none: hovered", overWithoutPicture, false, false, true, "0"},
        {"pictures that do not load count as none: pressed", overWithoutPicture, false, true, true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KCButton* button = Make(c.element);
        button->disabled = c.disabled;
        button->isDown = c.down;
        button->isOver = c.over;
        EXPECT_EQ(Shown(*button), c.shown);
        delete button;
    }
}

TEST_F(ButtonTest, AnOverAnimationRestartsWhenThePointerHasLeft)
{
    KCButton* button = Make(R"(<element width="4" height="4"><texture id="normal" texture="red"/>
        <texture id="over" texture="green"/></element>)");
    KCTexture* over = button->GetTexture(KCButton::kLayerOver, 0);
    ASSERT_NE(over, nullptr);
    over->mCurrentFrame = 3;
    button->isOver = true;
    button->Update();
    EXPECT_EQ(over->mCurrentFrame, 3);
    button->isOver = false;
    button->Update();
    EXPECT_EQ(over->mCurrentFrame, 0);
}

TEST_F(ButtonTest, ReportsEnterHoverPressAtOnceAndTheClickOnlyWhenReleasedOnItWithTheFocus)
{
    Make(R"(<element x="10" y="20" width="40" height="20"/>)", &listener);

    manager->HandleMouseMove(15, 25);
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"enter", "hover 5,5"}));
    manager->HandleMouseDown(15, 25, Plix::WidgetManager::ClickLeftDouble);
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"press 2"})) << "the press is told at once";
    manager->HandleMouseUp(15, 25, Plix::WidgetManager::ClickLeft);
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"release"}));

    // Pressed, dragged off and released outside: no click.
    manager->HandleMouseDown(15, 25, Plix::WidgetManager::ClickRight);
    manager->HandleMouseDrag(5, 5);
    manager->HandleMouseUp(5, 5, Plix::WidgetManager::ClickRight);
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"press 1", "leave"}));

    // Every mouse button clicks; not while another window has the input.
    manager->HandleMouseMove(20, 30);
    manager->HandleMouseDown(20, 30, Plix::WidgetManager::ClickMiddle);
    manager->HandleMouseUp(20, 30, Plix::WidgetManager::ClickMiddle);
    manager->appHasFocus = false;
    manager->HandleMouseDown(20, 30, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseUp(20, 30, Plix::WidgetManager::ClickLeft);
    EXPECT_EQ(listener.Take(),
              (std::vector<std::string>{"enter", "hover 10,10", "press 1", "release", "press 1"}));
}

TEST_F(ButtonTest, TellsHeldOnEveryUpdateWhilePressedWithThePointerOnIt)
{
    KCButton* button = Make(R"(<element width="40" height="20"/>)", &listener);
    manager->HandleMouseMove(5, 5);
    manager->HandleMouseDown(5, 5, Plix::WidgetManager::ClickLeft);
    listener.Take();
    button->Update();
    button->Update();
    manager->HandleMouseDrag(100, 100);
    button->Update();
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"held", "held", "leave"}));
}

TEST_F(ButtonTest, WithoutAListenerOrWhileDisabledItStaysQuiet)
{
    KCButton* alone = Make(R"(<element width="40" height="20"/>)");
    manager->HandleMouseMove(5, 5);
    manager->HandleMouseDown(5, 5, Plix::WidgetManager::ClickLeft);
    alone->Update();
    manager->HandleMouseUp(5, 5, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseMove(300, 300);

    // The framework sends nothing to a disabled widget; a press that reaches one anyway is not told.
    KCButton* button = Make(R"(<element x="100" width="40" height="20"/>)", &listener);
    button->disabled = true;
    button->OnMouseButtonDown(1, 1, 0, 1);
    EXPECT_TRUE(listener.Take().empty());
}

}  // namespace
