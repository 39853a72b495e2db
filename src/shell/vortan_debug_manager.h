#pragma once
// The shell's filtered debug channel: one switch per debug type and a master switch decide
// which lines reach the engine log, each with a fixed rich-text prefix.
#include <string>

#include "shell/vortan_singleton_manager.h"

enum class DebugType { UI = 0, Input = 1, State = 2, GameManager = 3, SingletonManager = 4, AudioManager = 5 };

class VortanDebugManager : public VortanSingletonManager<VortanDebugManager> {
 public:
  // Scene data; a manager created by the singleton lookup starts with every switch off.
  bool DeactivateDebugs = false;  // master switch: true silences every type
  bool UIDebug = false;
  bool InputDebug = false;
  bool StateDebug = false;
  bool SingletonManager = false;
  bool GameManager = false;
  bool AudioManager = false;

  // Writes prefix + message as one information entry when the type's switch lets it through.
  void PrintDebug(const std::string& debugMessage, DebugType type);

  // The two-line prefix of a type, or nullptr for a value outside the enumeration.
  static const char* Prefix(DebugType type);
};

// PrintDebug through VortanDebugManager::Instance; skipped when there is none.
void PrintDebugLine(const std::string& debugMessage, DebugType type);
