#include "cafe/tasks/level_tasks.h"

// Placeholder bodies: the level tasks are written in their own change.
void LevelTasks::Load(XmlNode) {}
void LevelTasks::Begin()
{
    noClientLost = true;
    noBreakdown = true;
}
