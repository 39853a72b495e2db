#pragma once
// Files a build may deliver after the first frame. The browser's page downloads a second
// package (the music and sounds, the fonts' full character sets) once the game has drawn,
// and writes its files where the game reads them; the game fills them in as they come and
// never waits for them. Elsewhere every file is there from the start.
#include <string>

namespace engine::late_files {

enum class State {
  Here,    // every file is in place (always, outside the browser)
  Coming,  // the page is still fetching them
  Failed,  // they will not come this visit (FailReason says why)
};

State Current();
// Why the files did not come: empty unless Current() is Failed.
std::string FailReason();
// Tests stand in for the page: Current() reports `state` (and FailReason `reason`) until
// the statics are reset.
void Pretend(State state, std::string reason = {});

}  // namespace engine::late_files
