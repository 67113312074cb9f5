// The sound mixer: sixteen voices mixed on the media library's audio thread.
#pragma once

// Opens the audio device; nothing when it is open already.
void OpenSound();
// Ends every voice and closes the audio device.
void CloseSound();
// Idle-pump service; changes nothing that is heard.
void ServiceSounds();
// Shows "splash.bmp" until an input event or 5000 ms.
void ShowSplash();
