/*
 * Gives global access to the café board's state and formats trace events printf-style for that
 * state's listener.
 */
#include "cafe/board/cafe_state.h"

#include <cstdarg>
#include <cstdio>

#include "cafe/board/kc_board_game3.h"

CafeState& Cafe()
{
    return gCafeBoard->GetState();
}

void CafeTrace(const char* format, ...)
{
    if (!gCafeBoard || !gCafeBoard->GetState().trace)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    // An event longer than 511 characters is cut short rather than overflowing the buffer.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gCafeBoard->GetState().trace(line);
}
