#include "game/localiser.h"

#include <unordered_set>

#include "engine/runtime/scene.h"
#include "engine/scene/renderers.h"
#include "engine/ui/graphic.h"
#include "gameplay/doors.h"

template <class T>
void Localiser::Put(T& text, localisation::Language language) {
  Entry& e = entries_[&text];
  // Rewritten since the last pass (or new): what it says now is its source.
  if (text.text != e.shown || e.source.empty()) e.source = text.text;
  // Without a translation: its English, or the text as it is.
  std::string out;
  localisation::Translate(e.source, language, out);
  text.text = out;
  e.shown = out;
}

void Localiser::Apply() {
  const localisation::Language language = localisation::Current();
  // Nothing was ever translated and English is wanted: the texts are as written (unless the
  // English catalogue words some otherwise, a plural form for one).
  const bool asWritten = language == localisation::Language::English && localisation::EnglishAsWritten();
  if (asWritten && last_ == language && entries_.empty()) return;
  last_ = language;
  std::unordered_map<const engine::Component*, Entry> live;
  live.swap(entries_);
  for (engine::ui::Text* t : scene().FindObjectsOfType<engine::ui::Text>(true)) {
    if (auto it = live.find(t); it != live.end()) entries_.insert(*it);
    Put(*t, language);
  }
  // The gates' labels are the rules' own ("Pınk") and stay as they are.
  std::unordered_set<const engine::TextLabel*> gates;
  for (DoorBase* door : scene().FindObjectsOfType<DoorBase>(true))
    if (door->text) gates.insert(door->text.get());
  for (engine::TextLabel* t : scene().FindObjectsOfType<engine::TextLabel>(true)) {
    if (gates.count(t)) continue;
    if (auto it = live.find(t); it != live.end()) entries_.insert(*it);
    Put(*t, language);
  }
  if (asWritten) {
    // Back to the texts as written: nothing more to follow.
    entries_.clear();
  }
}

void Localiser::LateUpdate() { Apply(); }
