/*
 * Supplies the options screens with rows made of small functions rather than stored values. A
 * caption is worked out when it is asked for, and a step reads the current value again before it
 * writes the next, so rows hold no state and can be rebuilt at will. The sound rows send a level
 * to the settings store and then to the audio bus, while StoredVolume reads the same store back;
 * both sides find their entry through VolumeKey.
 */
#include "ui/option_rows.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "audio/vortan_audio_manager.h"
#include "shell/player_options.h"
#include "shell/settings_access.h"
#include "ui/family_style.h"
#include "ui/localisation.h"
#include "ui/panel_family.h"

namespace po = player_options;

namespace {

// A number that no family has falls back to the first family's name, so the Style caption has text
// to show.
const char* FamilyName(int family) {
  const PanelFamily* f = FindPanelFamily(static_cast<UI_TYPE>(family));
  return (f ? f : &PanelFamilies().front())->name;
}

// The family the next start builds: the stored choice, else the one running now.
int NextFamily() {
  const int stored = po::PanelFamily();
  // A stored number without a family counts as no choice. The Style row adds one to this result
  // and wraps by the list's size, so family numbers must run from 0 without gaps: with three
  // families, 2 gives 3 % 3 = 0.
  return stored >= 0 && FindPanelFamily(static_cast<UI_TYPE>(stored)) ? stored
                                                                       : static_cast<int>(family_style::Current());
}

std::string OnOff(bool on) { return on ? "On" : "Off"; }

OptionLevel Level(const char* name, const char* label, AudioBus bus) {
  // The audio manager is looked up at each call, so the row holds nothing that can dangle.
  return {name, label,
          [bus] {
            auto audio = VortanAudioManager::Instance();
            return audio ? audio->BusVolume(bus) : 0.0f;
          },
          [bus](float level) {
            const float kept = std::clamp(level, 0.0f, 1.0f);
            // The store is written whether or not an audio manager exists, so the level is kept
            // even when nothing can play it yet. Both places get the clamped value: 1.2 is kept as
            // 1.
            shell::SetSettingsFloat(VolumeKey(bus), kept);
            if (auto audio = VortanAudioManager::Instance()) audio->SetBusVolume(bus, kept);
          }};
}

}  // namespace

const char* VolumeKey(AudioBus bus) {
  switch (bus) {
    case AudioBus::Music: return "musicVolume";
    case AudioBus::Effects: return "effectsVolume";
    case AudioBus::Ticks: return "tickVolume";
  }
  // Reached only by a value outside the listed buses.
  return "effectsVolume";
}

float StoredVolume(AudioBus bus, float absent) {
  const char* key = VolumeKey(bus);
  // Asking for the key first tells a stored 0, which is a real level, from no level at all.
  if (!shell::HasSettingsKey(key)) return absent;
  // A hand-edited store may hold anything: a level stays a level.
  const float v = shell::GetSettingsFloat(key, absent);
  // The finite test has to come first, because a NaN passes through clamp unchanged. A stored 1.7
  // gives 1, an infinity gives `absent`.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : absent;
}

std::vector<OptionChoice> OptionChoices() {
  return {
      {"Fullscreen", "Fullscreen", [] { return OnOff(po::Fullscreen()); }, [] { po::SetFullscreen(!po::Fullscreen()); }},
      {"ReducedMotion", "Reduced motion", [] { return OnOff(po::ReducedMotion()); },
       [] { po::SetReducedMotion(!po::ReducedMotion()); }},
      {"ColourAssist", "Colour-blind assist", [] { return OnOff(po::ColourAssist()); },
       [] { po::SetColourAssist(!po::ColourAssist()); }},
      {"HoldFree", "Tap to run and stop", [] { return OnOff(po::HoldFree()); }, [] { po::SetHoldFree(!po::HoldFree()); }},
      {"Assist", "Slower obstacles", [] { return OnOff(po::Assist()); }, [] { po::SetAssist(!po::Assist()); }},
      {"Vibration", "Vibration", [] { return OnOff(po::Vibration()); }, [] { po::SetVibration(!po::Vibration()); }},
      {"TextSize", "Text size", [] { return std::to_string(po::TextSize()) + "%"; },
       [] {
         const int sizes = static_cast<int>(std::size(po::kTextSizes));
         int i = 0;
         while (i < sizes && po::kTextSizes[i] != po::TextSize()) ++i;
         // The remainder wraps the last size to the first: with four sizes, index 3 gives 4 % 4 =
         // 0.
         po::SetTextSize(po::kTextSizes[(i + 1) % sizes]);
       }},
      {"Style", "Style", [] { return std::string(FamilyName(NextFamily())); },
       [] { po::SetPanelFamily((NextFamily() + 1) % static_cast<int>(PanelFamilies().size())); }},
      // The system's language, then each language by name.
      {"Language", "Language",
       [] {
         const int stored = localisation::StoredLanguage();
         return stored < 0 ? std::string("System") : localisation::Name(static_cast<localisation::Language>(stored));
       },
       [] {
         const int count = static_cast<int>(localisation::Languages().size());
         const int stored = localisation::StoredLanguage();
         // -1 stands for the system's language and is part of the cycle: with three languages the
         // steps run -1, 0, 1, 2 and back to -1.
         localisation::SetStoredLanguage(stored + 1 < count ? stored + 1 : -1);
       }},
  };
}

std::vector<OptionLevel> OptionLevels() {
  return {Level("Music", "Music", AudioBus::Music), Level("Effects", "Effects", AudioBus::Effects),
          Level("Ticks", "Ticks", AudioBus::Ticks)};
}

std::vector<OptionKey> OptionKeys() {
  return {{"RunKey", "Run key", key_bindings::Binding::Run}, {"PauseKey", "Pause key", key_bindings::Binding::Pause}};
}
