#pragma once

// The career map as the café's shell tells it of a level: the day a level's result or a start selects, and the
// day it forgets.
class CareerMap {
public:
    // A career level (held to 1..59) ended, its result recorded: the map shows its day with the result.
    virtual void ShowLevelResult(int level, int money) = 0;
    // The level's café and day become the selected ones; nothing starts.
    virtual void SelectLevel(int level) = 0;
    // The next visit opens on the newest day.
    virtual void ForgetDay() = 0;

protected:
    ~CareerMap() = default;
};
