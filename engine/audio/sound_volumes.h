#pragma once

// The two volumes the player sets in the options, as percentages (0 silent .. 100 full, 100 at start). Values
// from outside are held to that range. Any thread may read them.

int GetEffectsVolume();
void StoreEffectsVolume(int volume);
int GetMusicVolume();
void StoreMusicVolume(int volume);

// volume held to 0..100.
int ClampSoundVolume(int volume);
// A percentage given as a float (pan, volume) cut to an int; NaN gives 0 and far-out values stop at ±1000, so
// the cut is always defined (the library holds the result to its own range).
int PercentFromFloat(float value);
