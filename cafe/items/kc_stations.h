#pragma once

// The clickable stations that are not people, and the money popups.
#include "cafe/items/kc_item_bonus.h"
#include "cafe/items/kc_period_item.h"
#include "cafe/items/kc_trash.h"
#include "cafe/items/kc_tray.h"
