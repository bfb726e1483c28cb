#pragma once

#include <memory>
#include <string>

#include "board/world/board_world.h"
#include "cafe/world/cafe_world.h"

class KCItem;

// Adds the café's item classes to the class table of the café's board world: each makes its items for the café
// world (once; later calls change nothing).
void RegisterCafeItemClasses(CafeWorld& cafe);

// Adds one class of café item, made for the café world, under the keyword (false when it is taken).
template <class T>
bool RegisterCafeItemClass(CafeWorld& cafe, std::string keyword)
{
    return cafe.Board().ItemClasses().Register(std::move(keyword), [&cafe](BoardWorld&) -> std::unique_ptr<KCItem> {
        return std::make_unique<T>(cafe);
    });
}
