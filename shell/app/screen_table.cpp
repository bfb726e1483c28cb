/*
 * Finds the café board by casting its slot's screen, and its café screen through the board; an
 * empty or foreign slot yields null for both.
 */
#include "shell/app/screen_table.h"

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"

KCBoard_Game3* ScreenTable::GetBoard() const
{
    return As<KCBoard_Game3>(ScreenSlot::Board);
}

CafeScreen* ScreenTable::GetCafeScreen() const
{
    KCBoard_Game3* board = GetBoard();
    return board ? CafeScreen::Of(*board) : nullptr;
}
