#pragma once
// The Localiser: the player's language on every text on screen.
#include <string>
#include <unordered_map>

#include "engine/runtime/component.h"
#include "ui/localisation.h"

// Puts the current language on every UI text and world label each frame (the gates' labels
// excepted), remembering what each said in English so a change of language goes back to it.
class Localiser : public engine::Component {
 public:
  void LateUpdate() override;
  // Runs one pass now (tests, and screens built after the frame's pass).
  void Apply();

 private:
  // What a text said as written, and what this pass made it say.
  struct Entry {
    std::string source, shown;
  };
  template <class T>
  void Put(T& text, localisation::Language language);
  std::unordered_map<const engine::Component*, Entry> entries_;
  localisation::Language last_ = localisation::Language::English;
};
