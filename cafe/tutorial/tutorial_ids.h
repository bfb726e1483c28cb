#pragma once

// What the tutorial may hold back while it runs: the game asks before it acts.
enum class TutorialAction : int {
    PatienceFalls = 1,     // loss of client patience (gains still apply)
    TidinessRecovers = 2,  // worker tidiness recovery while idle or ready
    TidinessFalls = 3,     // loss of worker tidiness
    WorkProgresses = 4,    // worker production: the work timer is held
    ClientsArrive = 5,     // clients are placed
    MiniGame = 6,          // mini-game pieces from the rush, the row's movement and its runs
    Everything = 7,        // every action reads as locked; pausable deadlines, the event queue and picks hold
};

// The game events that move the tutorial on.
enum class TutorialKey : int {
    Delay = 0,            // start of a table, and every update once the step delay has run out
    ClientPlaced = 1,
    PickPassed = 2,       // a pick was handed to the heroine
    ClientPaid = 3,
    OrderDecided = 4,     // a client finished choosing
    TrayUsed = 5,
    BonusApplied = 6,
    WorkStarted = 7,      // a worker started working from idle
    WorkFinished = 8,     // a worker finished a product
    RushEnded = 9,        // the rush bonus ended or was reset
    HeroineUsedItem = 10,
    DialogButton = 11,    // a button of a tutorial dialog was pressed
    FadeInEnded = 12,
    FadeOutEnded = 13,
};
