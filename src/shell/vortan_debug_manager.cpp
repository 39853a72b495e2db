/*
 * Decides which debug lines of the shell reach the engine log. Callers use PrintDebugLine, which
 * looks up the manager and drops the line if there is none; the manager then checks its master
 * switch and the switch of the type.
 */
#include "shell/vortan_debug_manager.h"

#include "engine/runtime/log.h"

const char* VortanDebugManager::Prefix(DebugType type) {
  switch (type) {
    case DebugType::UI:
      return "<b>Kelvo SDK:</b>\n <color=#008080ff>UI Log: </color> ";
    case DebugType::Input:
      return "<b>Kelvo SDK:</b>\n <color=#ff00ffff>Input Log: </color> ";
    case DebugType::State:
      return "<b>Kelvo SDK:</b>\n <color=#800000ff>Game State Log: </color> ";
    case DebugType::GameManager:
      return "<b>Kelvo SDK:</b>\n <color=#00ff00ff>Game Manager Log: </color> ";
    case DebugType::SingletonManager:
      return "<b>Kelvo SDK:</b>\n <color=#00ffffff>Singleton Manager Log: </color> ";
    case DebugType::AudioManager:
      return "<b>Kelvo SDK:</b>\n <color=#808000ff>AudioManager Manager Log: </color> ";
  }
  return nullptr;
}

void VortanDebugManager::PrintDebug(const std::string& debugMessage, DebugType type) {
  if (DeactivateDebugs) return;
  bool on = false;
  // Inside this class GameManager, SingletonManager and AudioManager are the bool switches, not
  // the manager classes. A type without a case leaves `on` false and prints nothing.
  switch (type) {
    case DebugType::UI: on = UIDebug; break;
    case DebugType::Input: on = InputDebug; break;
    case DebugType::State: on = StateDebug; break;
    case DebugType::GameManager: on = GameManager; break;
    case DebugType::SingletonManager: on = SingletonManager; break;
    case DebugType::AudioManager: on = AudioManager; break;
  }
  const char* prefix = Prefix(type);
  if (!on || !prefix) return;
  engine::Log::Info(prefix + debugMessage);
}

void PrintDebugLine(const std::string& debugMessage, DebugType type) {
  if (auto debug = VortanDebugManager::Instance()) debug->PrintDebug(debugMessage, type);
}

namespace shell_detail {
void PrintSingletonLine(const std::string& line, bool fromDebugManager) {
  // PrintDebugLine looks up the debug manager through Instance, so a line about that manager's own
  // lookup would lead straight back into it.
  if (fromDebugManager) return;
  PrintDebugLine(line, DebugType::SingletonManager);
}
}  // namespace shell_detail
