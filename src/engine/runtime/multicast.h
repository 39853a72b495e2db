#pragma once
// Ordered multicast callbacks: a list of (target, handler) pairs. Subscribing appends;
// Remove drops the last equal pair, RemoveAll every equal pair. A raise runs over the list
// as it was when the raise began; changes made during a raise copy the list (copy on
// write), so a raise with no change since the last one allocates nothing.
//
// Every entry is an engine::Callback: a target that is an engine Object (a component, a game
// object) is tied to its lifetime, so once it is destroyed its entries are skipped and
// dropped, never called. Subscribing an Object does not need a matching unsubscribe to be
// safe; unsubscribe where the behaviour asks for it.
// Main thread only.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/callback.h"

namespace engine {

template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;
  using Entry = Callback<void(Args...)>;
  // Identity of a handler: the target object and the method (or a caller-chosen key).
  struct Key {
    const void* target = nullptr;
    std::array<unsigned char, 16> method{};
    bool operator==(const Key&) const = default;
  };

  Multicast() = default;
  Multicast(const Multicast&) = delete;
  Multicast& operator=(const Multicast&) = delete;

  template <class C>
  static Key KeyOf(C* target, void (C::*method)(Args...)) {
    static_assert(sizeof(method) <= 16);
    Key k;
    k.target = target;
    std::memcpy(k.method.data(), &method, sizeof(method));
    return k;
  }

  // target->*method; tied to `target` when it is an engine Object.
  template <class C>
  void Add(C* target, void (C::*method)(Args...)) {
    Add(KeyOf(target, method), Entry(target, method));
  }
  // The same subscription with the method known at compile time, so the call inlines:
  // `event.Add<&Listener::OnHit>(this)`. It equals (and removes like) Add(this, &Listener::OnHit).
  template <auto Method, class C>
  void Add(C* target) {
    Add(KeyOf(target, static_cast<void (C::*)(Args...)>(Method)), Entry::template Bind<Method>(target));
  }
  template <class C>
  void Remove(C* target, void (C::*method)(Args...)) { Remove(KeyOf(target, method)); }
  template <class C>
  void RemoveAll(C* target, void (C::*method)(Args...)) { RemoveAll(KeyOf(target, method)); }

  // A free handler (a lambda) identified by `target`; tied to `target` when it is an
  // engine Object.
  template <class C, class F, std::enable_if_t<!std::is_member_function_pointer_v<std::decay_t<F>>, int> = 0>
  void Add(C* target, F&& handler) {
    if constexpr (std::is_base_of_v<Object, C>)
      Add(Key{target, {}}, Entry(static_cast<const Object*>(target), Handler(std::forward<F>(handler))));
    else
      Add(Key{target, {}}, Entry(Handler(std::forward<F>(handler))));
  }
  // A handler identified by the key the caller gives; `handler` may carry an owner.
  void Add(Key key, Entry handler) {
    // Dead entries are dropped by the raise that meets them; a list only ever added to
    // sweeps them when it has doubled since the last sweep, so adding stays amortised O(1).
    if (slots_.size() >= pruneAt_ && raising_ == 0) {
      PruneIfIdle();
      pruneAt_ = std::max<size_t>(16, slots_.size() * 2);
    }
    Writable().push_back({std::move(handler), key});
  }
  void Remove(Key key) {
    for (size_t i = slots_.size(); i-- > 0;)
      if (slots_[i].key == key && slots_[i].handler.alive()) {
        auto& w = Writable();
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void Remove(const void* target) { Remove(Key{target, {}}); }
  void RemoveAll(Key key) {
    bool any = false;
    for (auto& s : slots_) any |= s.key == key;
    if (!any) return;
    std::erase_if(Writable(), [&](const Slot& s) { return s.key == key; });
  }
  void Clear() {
    if (!slots_.empty()) Writable().clear();
  }

  // Whether a raise would call anything (entries of destroyed targets do not count).
  bool HasSubscribers() const {
    for (const Slot& s : slots_)
      if (s.handler.alive()) return true;
    return false;
  }
  explicit operator bool() const { return HasSubscribers(); }
  size_t Count() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.handler.alive();
    return n;
  }

  // Runs every live handler in order. An exception from a handler ends the raise and
  // reaches the caller.
  // Inlined into the raise site: a raise of few handlers is mostly its fixed cost.
  [[gnu::always_inline]] inline void Invoke(Args... args) const {
    // A lone method entry: nothing reads the list after its call, so a change the call makes
    // reaches no raise and the raise needs no guard (the usual case of an event, and its
    // fixed cost).
    if (slots_.size() == 1 && slots_[0].handler.member()) {
      if (!slots_[0].handler.CallIfAlive(args...)) [[unlikely]]
        DropDead();
      return;
    }
    // A change during the raise moves the buffer we walk into `retired_` (a vector move
    // keeps its storage), so these pointers stay valid until the outermost raise ends.
    const Slot* it = slots_.data();
    const Slot* const end = it + slots_.size();
    RaiseScope scope(*this);
    for (; it != end; ++it)
      if (!it->handler.CallIfAlive(args...)) [[unlikely]]
        settle_ = true;
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Slot {
    Entry handler;
    Key key;
  };

  // Counts a raise for its whole extent, however it ends (a handler may throw).
  struct RaiseScope {
    explicit RaiseScope(const Multicast& m) : m(m) { ++m.raising_; }
    ~RaiseScope() {
      if (--m.raising_ == 0 && m.settle_) [[unlikely]]
        m.Settle();
    }
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;
    const Multicast& m;
  };
  [[gnu::noinline]] void DropDead() const {
    settle_ = true;
    if (raising_ == 0) Settle();
  }
  // After the outermost raise: frees the lists replaced during it, drops dead entries.
  [[gnu::noinline]] void Settle() const {
    retired_.clear();
    PruneIfIdle();
  }
  // Drops the entries of destroyed targets, in place (only while no raise walks the list).
  void PruneIfIdle() const {
    if (raising_ > 0) return;
    settle_ = false;
    std::erase_if(slots_, [](const Slot& s) { return !s.handler.alive(); });
  }
  // The list to modify: in place when no raise is running, else a fresh copy (the raise
  // keeps walking the old buffer).
  std::vector<Slot>& Writable() {
    if (raising_ > 0) {
      retired_.push_back(std::move(slots_));
      slots_ = retired_.back();
      settle_ = true;
    }
    return slots_;
  }

  mutable std::vector<Slot> slots_;  // mutable: a raise drops dead entries when it ends
  mutable int raising_ = 0;
  mutable bool settle_ = false;  // retired lists to free or dead entries to drop
  size_t pruneAt_ = 16;          // list size at which the next Add sweeps dead entries
  mutable std::vector<std::vector<Slot>> retired_;
};

}  // namespace engine
