// Numbers of the interface description are hostile input: far too large, negative, not numbers at all. Every
// widget type is built from a description whose numbers are all one such value, then shown, updated, drawn and
// clicked: nothing may overflow or convert out of range (the sanitizer tree runs this too), and the positions and
// sizes the widgets keep are held to the interface's range.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine_math.h"
#include "engine/fonts/kc_font.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/ui/kc_dialog.h"
#include "framework/widgets/widget_manager.h"
#include "tests/engine/ui/engine_widget_test_support.h"

namespace {

constexpr const char* kEffects = R"(<effects>
  <effect name="fade">
    <timers>
      <timer name="show" type="usual" ftime="0.05" direction="forward">
        <control id="0" type="point" starttime="0" function="DlgShow" active="1"/>
        <control id="1" type="range" starttime="0" endtime="0.05" function="DlgFadeIn" active="1"/>
      </timer>
    </timers>
    <messages><message name="onshow" timer_id="show" command="start"/></messages>
  </effect>
</effects>)";

const char* const kTypes[] = {"kcbutton", "kctext",   "kcdialog", "kcbar",  "kclist",    "kcscroll",
                              "kccheckbox", "kcslider", "kcedit",   "kcanim", "kctutorial"};

// Every numeric attribute a widget, its pictures or its scroll bar reads.
const char* const kNumbers[] = {"line_spacing", "left",   "fps",    "u",       "v",       "woffset", "hoffset",
                                "valign",       "justify", "seg_width", "scalepointx", "scalepointy", "scale",
                                "mz_x",         "mz_y",   "mz_width", "mz_height", "mz_dz1", "mz_dz2", "distx1",
                                "disty1",       "distx2", "disty2", "count"};

std::string Attributes(const std::string& value, bool geometry, bool others)
{
    std::string out;
    if (geometry) {
        for (const char* name : {"x", "y", "width", "height"})
            out += std::string(" ") + name + "=\"" + value + "\"";
    }
    if (others) {
        for (const char* name : kNumbers)
            out += std::string(" ") + name + "=\"" + value + "\"";
    }
    return out;
}

// A dialog holding one widget of every type, each with a picture, a text pass, the scroll bar a list or scroll
// bar looks for and a child, every number the given value.
std::string Description(const std::string& value, bool geometry, bool others)
{
    const std::string numbers = Attributes(value, geometry, others);
    const std::string inner = "<texture id=\"normal\" texture=\"red\"" + numbers +
                              "/><textattr id=\"normal\" color=\"FFFF0000\" font=\"block\"/>";
    const auto element = [&](const std::string& type, const std::string& name, const std::string& children) {
        return "<element name=\"" + name + "\" type=\"" + type +
               "\" visible=\"1\" effect=\"fade\" text=\"A few words that wrap\"" + numbers + ">" + inner + children +
               "</element>";
    };
    const std::string scroll = element("kcscroll", "scroll",
                                       element("kcbutton", "up", "") + element("kcbutton", "down", "") +
                                           element("kcbutton", "slider", ""));
    std::string widgets;
    int n = 0;
    for (const char* type : kTypes)
        widgets += element(type, "w" + std::to_string(n++), scroll);
    return "<root>" + element("kcdialog", "d", widgets) + "</root>";
}

void Visit(Plix::Widget& widget, std::vector<Plix::Widget*>& all)
{
    all.push_back(&widget);
    for (Plix::Widget* child : widget.children)
        Visit(*child, all);
}

class HostileNumbersTest : public uitest::EngineWidgetTest {
protected:
    HostileNumbersTest()
    {
        engine->GetFonts()->SetFont("block", std::make_unique<uitest::BlockFont>(uitest::kBlockShape));
        LoadEffectBytes(kEffects);
        Picture("red", 0xFFFF0000);
    }
};

TEST_F(HostileNumbersTest, EveryWidgetHoldsItsNumbersAndDrawsAndTakesClicks)
{
    const char* const values[] = {"1e30",       "-1e30",       "NaN",         "inf",         "2147483647",
                                  "-2147483648", "99999999999", "-99999999999", "4294967295", "1073741824"};
    for (const char* value : values) {
        for (const auto& [geometry, others] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
            SCOPED_TRACE(testing::Message() << value << (geometry ? " geometry" : "") << (others ? " others" : ""));
            auto documentOwner = enginetest::ParseXml(Description(value, geometry, others));
            auto* dialog = new KCDialog(nullptr, engine.get());
            dialog->LoadByName(enginetest::Root(*documentOwner), "d");
            Plix::WidgetManager& manager = *engine->GetWidgetManager();
            manager.AddChild(dialog);

            std::vector<Plix::Widget*> all;
            Visit(*dialog, all);
            EXPECT_GT(all.size(), std::size(kTypes));
            for (Plix::Widget* widget : all) {
                for (const int number : {int{widget->x}, int{widget->y}, int{widget->width}, int{widget->height}})
                    EXPECT_LE(std::abs(number), kUiNumberLimit) << "a widget keeps a number out of range";
            }

            uitest::Screen screen(64, 48);
            for (int step = 0; step < 4; ++step) {
                for (Plix::Widget* widget : all) {
                    if (auto* candy = dynamic_cast<KCCandyWidget*>(widget)) {
                        candy->Show();
                        candy->Update();
                    }
                }
                // The whole tree, each widget translated by its parents' positions.
                Plix::Image* const previous = manager.drawImage;
                manager.drawImage = &screen.image;
                manager.MarkTreeDirty();
                manager.DrawScreen();
                manager.drawImage = previous;
                for (const auto& [mx, my] : {std::pair{1, 1}, std::pair{30, 20}, std::pair{1023, 767}}) {
                    manager.HandleMouseMove(mx, my);
                    manager.HandleMouseDown(mx, my, 1);
                    manager.HandleMouseDrag(mx + 5, my + 5);
                    manager.HandleMouseUp(mx, my, 1);
                }
            }
            dialog->SetVisible(false);
            manager.RemoveChild(dialog);
            delete dialog;
            ASSERT_TRUE(manager.modalStack.empty());
        }
    }
}

}  // namespace
