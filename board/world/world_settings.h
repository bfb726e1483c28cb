#pragma once

// How a world plays where the play is the same either way. The game and the tools keep the defaults; a test sets
// its own world's before the level loads (each test has a world of its own, so nothing is left for the next one).
//
// The shortcuts skip work of the step whose result is known to stand. Off, every step does all of it; the tests
// play both ways and compare what every step left.
struct WorldSettings {
    // The walkers': the heroine's hands checked against counted changes of her pose and orientation and of their
    // parts' looks rather than by their names, and handed to the depth sorter once for each of its rebuilds; her
    // speed's upgrade entry kept while the upgrade lists stand; a trail's ghost taking the last one's record and
    // frame while its part stands on them; one trail for all the parts, a lane each, its steps faded once. A
    // walker loaded while they are off keeps its parts' own trails.
    bool walkerShortcuts = true;
    // The items' own: a waiting client's patience that falls by itself while nothing but the patience and its
    // meters can change (its quiet floor), a cook's soiling tint written only when it changes, a due visit not
    // offered to the board while no client is free for it.
    bool itemShortcuts = true;
    // The indicators': a bubble asks its source's text and icon again only when the source's key changed, a
    // patience meter leaves its show alone while the patience stays between the limits its band was worked out
    // from, and indicators sleep while what they read stands (a meter while its value stays within what it shows
    // the same for).
    bool statusShortcuts = true;
    // Whether the animation files parsed for the world's loads are kept for the loads after, in this world or in
    // another of the process (AnmLibrary::KeepParsedFiles): a process that plays day after day (the headless
    // harness) parses each file once. The game keeps nothing: a day's files go with the day.
    bool keepParsedAnimations = false;
};
