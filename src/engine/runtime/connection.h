#pragma once
// A subscription held by code that is no engine object (a run loop, the game's window
// settings): its entry in the event is tied to the connection, so it ends when the
// connection is destroyed, with no unsubscribe to forget.
//
//   engine::Connection pauseAudio(Application::onPause, [](bool paused) { ... });
//   std::optional<engine::Connection> link;  link.emplace(event, handler);  link.reset();
#include <utility>

#include "engine/runtime/multicast.h"
#include "engine/runtime/ref.h"

namespace engine {

class Connection : public Object {
 public:
  template <class... Args, class F>
  Connection(Multicast<Args...>& event, F&& handler) {
    event.Add(this, std::forward<F>(handler));
  }
};

}  // namespace engine
