// Saves in a loop until it is killed: the program of the save file's kill test.
//
//   save_kill_child <pref.dat>
//
// Every round takes the generation one further and stamps it on the header's reserved word, on every high-score
// row and on every best score of the current profile, then saves; some rounds switch the current profile, or add
// a profile and delete it again, so that records are appended, moved and cut off too. After loading, and after
// each round's save, the generation now on disk goes to standard output as four bytes, so that the test knows the
// file must hold that generation or the next one whenever it kills the program.

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "shell/save/prefs_file.h"

namespace {

void Report(int32_t generation) {
    if (::write(STDOUT_FILENO, &generation, sizeof generation) != sizeof generation) _exit(3);
}

void Stamp(PrefsFile& store, int32_t generation) {
    store.GetHeader().reserved = generation;
    store.GetHeader().musicVolume = generation % 101;
    for (const bool survival : {true, false}) {
        for (HiScoreEntry& row : store.GetHiScoreTable(survival)) row.score = generation;
    }
    for (int level = 1; level <= ProfileRecord::kLastLevel; ++level) store.GetProfile().bestScores[level] = generation;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_kill_child PREF_DAT\n");
        return 2;
    }
    PrefsFile store;
    store.SetPath(argv[1]);
    store.Load();
    if (!store.CanSave()) return 1;
    int32_t generation = store.GetHeader().reserved;
    Report(generation);
    for (uint32_t round = 0;; ++round) {
        // The first run makes the three profiles, each in a round of its own; a passing profile that a kill
        // left behind goes first.
        const size_t profiles = store.ListProfiles().size();
        if (profiles > 3) {
            if (!store.DeleteProfile(3)) return 1;
        } else if (profiles < 3) {
            if (!store.CreateProfile(u"Player " + std::u16string(1, u'A' + static_cast<char16_t>(round)))) return 1;
        } else if (round % 5 == 1) {
            if (!store.LoadProfile((store.GetHeader().currentProfile + 1) % 3)) return 1;
        } else if (round % 7 == 3) {
            if (!store.CreateProfile(u"Passing \xD83D\xDE00") || !store.DeleteProfile(3)) return 1;
        }
        Stamp(store, ++generation);
        if (!store.Save()) return 1;
        Report(generation);
    }
}
