// The launcher's sound interface: short interface sounds and the looping
// install music, named by Qt resource paths. The extension chooses how a
// sound plays: "wav" from one static device buffer per sound, "ogg" or "oga"
// streamed through the Ogg decoder. Without a sound device everything runs
// silent. Safe to call from any thread; after SoundShutdown every call is a
// harmless no-op until SoundInit is called again.
#pragma once

class QWidget;

// Opens the sound device for the window. True when output is ready.
bool SoundInit(QWidget* window);

// Plays a sound. Volumes are indices 0..100 into the attenuation table;
// delay, fade-in, hold and fade-out are milliseconds.
void SoundPlayEx(const char* name, bool globalFocus, bool loop, int delay, int fadeIn, int hold, int fadeOut,
                 int startVolume, int playVolume, int endVolume);

// The same as SoundPlayEx without focus, loop, timing or fades, at one volume.
void SoundPlay(const char* name, int volume);

// Stops the named sound: a looping one holds, fades out and stops.
void SoundStop(const char* name);

// Mutes when not muted, else restores.
void SoundToggleMute();
bool SoundIsMuted();

// Stops and deletes every sound and frees what the sound system holds.
void SoundShutdown();
