#pragma once

// The indicators above clients and workers.
#include "cafe/items/kc_status_bubble.h"
#include "cafe/items/kc_status_hp_client.h"
#include "cafe/items/kc_status_hp_worker.h"
#include "cafe/items/status_source.h"
