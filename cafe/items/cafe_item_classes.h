#pragma once

// Adds the café's item classes to the board's class table (once; later calls change nothing).
void RegisterCafeItemClasses();
