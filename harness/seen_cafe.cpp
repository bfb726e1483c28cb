#include <memory>

#include "board/items/kc_item.h"
#include "board/items/kc_pick_item.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_stations.h"
#include "cafe/items/kc_status_indicators.h"
#include "cafe/items/kc_worker.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_dialog.h"
#include "harness/cafe_bot.h"

namespace {

const char* KindOf(KCItem* item)
{
    if (dynamic_cast<KCBoss*>(item))
        return "heroine";
    if (dynamic_cast<KCClient*>(item))
        return "client";
    if (dynamic_cast<KCWorker*>(item))
        return "worker";
    if (dynamic_cast<KCPeriodItem*>(item))
        return "supply";
    if (dynamic_cast<KCTrash*>(item))
        return "trash";
    if (dynamic_cast<KCTray*>(item))
        return "tray";
    if (dynamic_cast<KCPickItem*>(item))
        return "place";
    if (dynamic_cast<KCStatus_Bubble*>(item) || dynamic_cast<KCStatus_HP_Client*>(item) ||
        dynamic_cast<KCStatus_HP_Worker*>(item))
        return "indicator";
    if (dynamic_cast<KCItemBonus*>(item))
        return "popup";
    return "item";
}

SeenItem See(KCItem* item)
{
    SeenItem seen;
    seen.name = item->GetName();
    seen.kind = KindOf(item);
    seen.position = item->GetPosition();
    seen.clickable = dynamic_cast<KCPickItem*>(item) != nullptr;
    if (auto* source = dynamic_cast<KIStatSrc*>(item)) {
        seen.active = source->IsActive();
        seen.busy = source->IsBusy();
        seen.hasValue = source->GetValue(&seen.value);
        if (!source->GetText(&seen.text))
            seen.text.clear();
        if (!source->GetIcon(&seen.icon))
            seen.icon.clear();
        if (!source->GetProduct(&seen.product))
            seen.product.clear();
    } else if (auto* bubble = dynamic_cast<KCStatus_Bubble*>(item)) {
        seen.active = bubble->IsShown();
        seen.text = bubble->GetLastText();
    } else if (auto* meter = dynamic_cast<KCStatus_HP_Client*>(item)) {
        seen.active = meter->IsShown();
        seen.hasValue = true;
        seen.value = static_cast<float>(meter->GetLastPoints());
        seen.icon = meter->GetLastIcon();
    } else if (auto* workerMeter = dynamic_cast<KCStatus_HP_Worker*>(item)) {
        seen.hasValue = true;
        seen.value = static_cast<float>(workerMeter->GetLastPoints());
    } else {
        // A machine shows what it hands out.
        seen.product = item->product;
        if (auto* supply = dynamic_cast<KCPeriodItem*>(item))
            seen.active = supply->IsReady();
    }
    return seen;
}

// A button that shows on screen somewhere below the widget.
bool ShowsButton(const Plix::WidgetContainer& container)
{
    for (const Plix::Widget* child : container.children) {
        if (!child->visible)
            continue;
        const auto* button = dynamic_cast<const KCButton*>(child);
        if (button && button->IsVisibleInTree() && button->width > 0 && button->height > 0)
            return true;
        if (ShowsButton(*child))
            return true;
    }
    return false;
}

void SeeDialogsAndPieces(KCBoard_Game3& board, SeenCafe& view)
{
    const CafeScreen* screen = CafeScreen::Of(board);
    if (!screen)
        return;
    if (const KBoard_Hud* hud = screen->GetHud()) {
        for (const KCDialog* dialog : hud->GetTutorialDialogs()) {
            if (dialog->IsVisibleInTree())
                view.dialogs.push_back({dialog->GetName(), ShowsButton(*dialog)});
        }
    }
    const KCMiniGame* row = screen->GetMiniGame();
    if (!row)
        return;
    const std::vector<int> types = row->GetRowTypes();
    float restX = static_cast<float>(KCMiniGame::kLeftX);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const KCCandyWidget* button = row->GetPieceButton(static_cast<int>(i));
        if (!button)
            continue;
        view.pieces.push_back({types[i], !button->disabled && button->IsVisibleInTree()});
        // A piece rests against the one before it (the first against the left end).
        if (row->GetPieceX(static_cast<int>(i)) != restX)
            view.piecesMoving = true;
        restX = static_cast<float>(button->x + button->width);
    }
}

}  // namespace

const SeenItem* SeenCafe::Find(const std::string& name) const
{
    for (const SeenItem& item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

SeenCafe SeeCafe(KCBoard_Game3& board, int step)
{
    SeenCafe view;
    view.step = step;
    view.time = board.GetLevelTime();
    view.money = board.GetMoney();
    view.goal = board.GetLevelParams().goal;
    view.expertGoal = board.GetLevelParams().expertGoal;
    view.survival = board.IsSurvival();
    view.lives = board.GetLives();
    view.clicksPending = static_cast<int>(board.GetPickQueue().size());
    if (KCBoss* heroine = GetHeroine(board.World())) {
        view.primary = heroine->GetPrimary();
        view.secondary = heroine->GetSecondary();
        view.heroineBusy = heroine->IsBusy();
        view.heroineAt = heroine->GetPosition();
    }
    for (const std::unique_ptr<KCItem>& item : board.World().Items()) {
        if (item->IsPlaced() && item->IsVisible())
            view.items.push_back(See(item.get()));
    }
    SeeDialogsAndPieces(board, view);
    return view;
}
