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
  ~Multicast() { Release(list_); }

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
  template <class C>
  void Remove(C* target, void (C::*method)(Args...)) { Remove(KeyOf(target, method)); }
  template <class C>
  void RemoveAll(C* target, void (C::*method)(Args...)) { RemoveAll(KeyOf(target, method)); }

  // Free handlers (lambdas) are identified by the key the caller gives.
  void Add(Key key, Handler h) { Writable().push_back({key, std::move(h)}); }
  void Add(const void* target, Handler h) { Add(Key{target, {}}, std::move(h)); }
  void Remove(Key key) {
    auto& v = list_->entries;
    for (size_t i = v.size(); i-- > 0;)
      if (v[i].key == key) {
        Writable().erase(list_->entries.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void Remove(const void* target) { Remove(Key{target, {}}); }
  void RemoveAll(Key key) {
    bool any = false;
    for (auto& e : list_->entries) any |= e.key == key;
    if (!any) return;
    auto& v = Writable();
    std::erase_if(v, [&](const Entry& e) { return e.key == key; });
  }
  void Clear() {
    if (!list_->entries.empty()) Writable().clear();
  }

  bool HasSubscribers() const { return !list_->entries.empty(); }
  explicit operator bool() const { return HasSubscribers(); }
  size_t Count() const { return list_->entries.size(); }

  // Runs every handler in order. An exception from a handler ends the raise and reaches
  // the caller.
  void Invoke(Args... args) const {
    List* l = list_;
    ++l->pins;
    struct Unpin {
      List* l;
      const Multicast* self;
      ~Unpin() {
        if (--l->pins == 0 && l != self->list_) delete l;
      }
    } unpin{l, this};
    for (const Entry& e : l->entries) e.handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Key key;
    Handler handler;
  };
  struct List {
    std::vector<Entry> entries;
    int pins = 0;  // raises running over this list
  };

  // The list to modify: in place when no raise is running over it, else a fresh copy.
  std::vector<Entry>& Writable() {
    if (list_->pins > 0) {
      List* copy = new List{list_->entries, 0};
      List* old = list_;
      list_ = copy;
      (void)old;  // the last raise over `old` deletes it
    }
    return list_->entries;
  }
  static void Release(List* l) {
    if (l && l->pins == 0) delete l;
  }

  List* list_ = new List();
};

}  // namespace engine
