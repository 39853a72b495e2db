#pragma once
// The managers that sit above the shell (the UI manager, the audio manager) implement
// ShellPart. The game manager holds them by their own kinds, which the shell only declares,
// and wakes, starts and ticks them through this interface in its fixed order, so nothing
// in the shell includes the layers above it.
#include "engine/runtime/ref.h"

class PlayerData;

class ShellPart {
 public:
  virtual void AwakePart() = 0;
  virtual void StartPart() {}
  virtual void UpdatePart() {}

 protected:
  ~ShellPart() = default;
};

// The referenced manager as a part; nullptr when the Ref is empty or its object is not one.
template <class T>
ShellPart* AsShellPart(const engine::Ref<T>& ref) {
  return dynamic_cast<ShellPart*>(ref.object());
}

namespace shell {
// Hands the stored sound and music switches to the audio manager when the prefs manager
// wakes. The audio layer registers it when it is linked in; a shell without audio skips it.
using AudioPrefsSink = void (*)(const PlayerData&);
void RegisterAudioPrefsSink(AudioPrefsSink sink);
AudioPrefsSink RegisteredAudioPrefsSink();
}  // namespace shell
