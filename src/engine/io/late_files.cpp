/*
 * Tells whether the late files are here, still coming or failed, and why. A state set through
 * Pretend is answered first; without one, a browser build reads a string on the page's Module
 * object and other builds say Here. FailReason follows the same order and is empty unless the
 * state is Failed.
 */
#include "engine/io/late_files.h"

#include <optional>

#include "engine/runtime/statics.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::late_files {

namespace {

struct Pretended {
  std::optional<State> state;
  std::string reason;
};

// The reset callback is registered once, on the first call, and puts back an empty Pretended,
// which ends the pretence.
Pretended& Pretence() {
  static Pretended p;
  static bool registered = OnResetStatics([] { Pretence() = {}; });
  (void)registered;
  return p;
}

}  // namespace

State Current() {
  if (Pretence().state) return *Pretence().state;
#if defined(__EMSCRIPTEN__)
  // web_platform.js: 'coming' until the page has written the package, 'here', or
  // 'failed: REASON'.
  const int state = EM_ASM_INT({
    var s = String(Module.toppleLateFiles || 'coming');
    return s === 'here' ? 0 : s.indexOf('failed') === 0 ? 2 : 1;
  });
  return state == 0 ? State::Here : state == 2 ? State::Failed : State::Coming;
#else
  return State::Here;
#endif
}

std::string FailReason() {
  if (Pretence().state) return *Pretence().state == State::Failed ? Pretence().reason : std::string();
#if defined(__EMSCRIPTEN__)
  if (Current() != State::Failed) return {};
  // The extra byte is for the terminator that stringToUTF8 writes, and it is cut off again below:
  // "failed: no space" leaves 8 bytes of reason, a size of 9 and a final length of 8.
  const int size = EM_ASM_INT({
    return lengthBytesUTF8(String(Module.toppleLateFiles).replace(/^failed:? ?/, '')) + 1;
  });
  std::string reason(static_cast<size_t>(size), '\0');
  EM_ASM({ stringToUTF8(String(Module.toppleLateFiles).replace(/^failed:? ?/, ''), $0, $1); }, reason.data(), size);
  reason.resize(static_cast<size_t>(size > 0 ? size - 1 : 0));
  return reason;
#else
  return {};
#endif
}

void Pretend(State state, std::string reason) {
  Pretence().state = state;
  Pretence().reason = std::move(reason);
}

}  // namespace engine::late_files
