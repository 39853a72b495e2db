#pragma once
// Ordered multicast callbacks: a list of (target, handler) pairs. Subscribing appends;
// Remove drops the last equal pair, RemoveAll every equal pair. A raise runs over the list
// as it was when the raise began; changes made during a raise copy the list (copy on
// write), so a raise with no change since the last one allocates nothing.
// Main thread only.
#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;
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

  template <class C>
  void Add(C* target, void (C::*method)(Args...)) {
    Add(KeyOf(target, method), [target, method](Args... a) { (target->*method)(a...); });
  }
  // The same subscription with the method known at compile time, so the call inlines:
  // `event.Add<&Listener::OnHit>(this)`. It equals (and removes like) Add(this, &Listener::OnHit).
  template <auto Method, class C>
  void Add(C* target) {
    Add(KeyOf(target, static_cast<void (C::*)(Args...)>(Method)), [target](Args... a) { (target->*Method)(a...); });
  }
  template <class C>
  void Remove(C* target, void (C::*method)(Args...)) { Remove(KeyOf(target, method)); }
  template <class C>
  void RemoveAll(C* target, void (C::*method)(Args...)) { RemoveAll(KeyOf(target, method)); }

  // Free handlers (lambdas) are identified by the key the caller gives.
  void Add(Key key, Handler h) { Writable().push_back({key, std::move(h)}); }
  void Add(const void* target, Handler h) { Add(Key{target, {}}, std::move(h)); }
  void Remove(Key key) {
    for (size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].key == key) {
        Writable().erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void Remove(const void* target) { Remove(Key{target, {}}); }
  void RemoveAll(Key key) {
    bool any = false;
    for (auto& e : entries_) any |= e.key == key;
    if (!any) return;
    std::erase_if(Writable(), [&](const Entry& e) { return e.key == key; });
  }
  void Clear() {
    if (!entries_.empty()) Writable().clear();
  }

  bool HasSubscribers() const { return !entries_.empty(); }
  explicit operator bool() const { return HasSubscribers(); }
  size_t Count() const { return entries_.size(); }

  // Runs every handler in order. An exception from a handler ends the raise and reaches
  // the caller.
  void Invoke(Args... args) const {
    // A change during the raise moves the buffer we walk into `retired_` (a vector move
    // keeps its storage), so these pointers stay valid until the outermost raise ends.
    const Entry* it = entries_.data();
    const Entry* const end = it + entries_.size();
    ++raising_;
    try {
      for (; it != end; ++it) it->handler(args...);
    } catch (...) {
      EndRaise();
      throw;
    }
    EndRaise();
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Key key;
    Handler handler;
  };

  void EndRaise() const {
    if (--raising_ == 0 && !retired_.empty()) retired_.clear();
  }
  // The list to modify: in place when no raise is running, else a fresh copy (the raise
  // keeps walking the old buffer).
  std::vector<Entry>& Writable() {
    if (raising_ > 0) {
      retired_.push_back(std::move(entries_));
      entries_ = retired_.back();
    }
    return entries_;
  }

  std::vector<Entry> entries_;
  mutable int raising_ = 0;
  mutable std::vector<std::vector<Entry>> retired_;
};

}  // namespace engine
