#pragma once

class ItemClassTable;

// Adds the café's item classes to a world's class table (once; later calls change nothing).
void RegisterCafeItemClasses(ItemClassTable& classes);
