#pragma once
// Stored callbacks tied to their owner's lifetime, and the one guard the engine puts around
// code it did not write.
//
//   engine::Callback<void()> cb(this, &Door::Open);      // owner: this component
//   engine::Callback<void()> cb = Callback<void()>::Bind<&Door::Open>(this);  // same, inlined call
//   engine::Callback<void(float)> cb(*owner, [](float v) { ... });          // lambda owned by *owner
//   if (cb) cb(1.0f);                                    // false once the owner is destroyed
//
//   engine::GuardedCall([&] { component.Update(); }, [&] { return "Door.Update on 'Gate'"; });
//
// A callback whose owner is an engine Object (a component or a game object) holds that
// object's lifetime token: once the owner is destroyed the callback reads as dead and must
// not be called (holders skip it and drop it). A callback without an owner (a plain lambda,
// a target that is no engine Object) lives as long as its holder keeps it.
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/runtime/ref.h"

namespace engine {

template <class Signature>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
 public:
  using Function = std::function<R(A...)>;

  Callback() = default;
  // A free callback: no owner to outlive.
  Callback(Function fn) : fn_(std::move(fn)) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                              !std::is_same_v<std::decay_t<F>, Function> &&
                                              std::is_constructible_v<Function, F>>>
  Callback(F&& fn) : fn_(std::forward<F>(fn)) {}
  // Owned by `owner` (null: free).
  Callback(const Object* owner, Function fn) : owner_(owner ? owner->lifeToken() : nullptr), fn_(std::move(fn)) {}
  Callback(const Object& owner, Function fn) : Callback(&owner, std::move(fn)) {}
  // target->*method, owned by `target` when it is an engine Object.
  template <class C>
  Callback(C* target, R (C::*method)(A...)) : owner_(TokenOf(target)), call_(&CallMember<C>), target_(target) {
    static_assert(sizeof(method) <= sizeof(method_));
    std::memcpy(method_, &method, sizeof(method));
  }
  // target->*Method with the method known at compile time, so the call inlines.
  template <auto Method, class C>
  static Callback Bind(C* target) {
    Callback cb;
    cb.owner_ = TokenOf(target);
    cb.target_ = target;
    cb.call_ = &CallFixed<C, Method>;
    return cb;
  }

  // Set, and its owner (if any) not destroyed.
  bool alive() const { return (!owner_ || owner_->alive) && (call_ || fn_); }
  explicit operator bool() const { return alive(); }
  // Whether an owner's lifetime governs this callback.
  bool owned() const { return owner_ != nullptr; }
  // A method of its target (not a stored function): a call reads nothing of the callback
  // once the method has begun, so the callback may go during the call.
  bool member() const { return call_ != nullptr; }
  // Calls it; only while alive().
  R operator()(A... a) const {
    if (call_) [[likely]]
      return call_(*this, std::forward<A>(a)...);
    return fn_(std::forward<A>(a)...);
  }
  // Calls it if alive(), in one pass over what both read (a multicast raise's inner loop);
  // false when it was not alive.
  bool CallIfAlive(A... a) const {
    if (owner_ && !owner_->alive) [[unlikely]]
      return false;
    if (call_) [[likely]] {
      call_(*this, std::forward<A>(a)...);
      return true;
    }
    if (!fn_) return false;
    fn_(std::forward<A>(a)...);
    return true;
  }
  void reset() { *this = Callback(); }

 private:
  template <class C>
  static std::shared_ptr<LifeToken> TokenOf(C* target) {
    if constexpr (std::is_base_of_v<Object, C>)
      return target ? static_cast<const Object*>(target)->lifeToken() : nullptr;
    else
      return nullptr;
  }
  template <class C>
  static R CallMember(const Callback& cb, A... a) {
    R (C::*method)(A...);
    std::memcpy(&method, cb.method_, sizeof(method));
    return (static_cast<C*>(cb.target_)->*method)(std::forward<A>(a)...);
  }
  template <class C, auto Method>
  static R CallFixed(const Callback& cb, A... a) {
    return (static_cast<C*>(cb.target_)->*Method)(std::forward<A>(a)...);
  }

  // What a call reads comes first.
  std::shared_ptr<LifeToken> owner_;
  R (*call_)(const Callback&, A...) = nullptr;  // member forms; fn_ otherwise
  void* target_ = nullptr;
  alignas(void*) unsigned char method_[16] = {};
  Function fn_;
};

// Writes the error for an exception that GuardedCall stopped: "Exception in <where> (frame
// N): <message>". `message` is null for a thrown value that is no std::exception.
void ReportGuardedException(const std::string& where, const char* message) noexcept;

namespace detail {
template <class Where>
void ReportGuarded(Where& where, const char* message) noexcept {
  try {
    ReportGuardedException(std::string(where()), message);
  } catch (...) {  // out of memory while describing the failure: nothing more to do
  }
}
}  // namespace detail

// The engine's one boundary around code it did not write (hooks, routine steps and
// conditions, tween callbacks, trigger and UI handlers, deferred actions). Runs `fn`; an
// exception of any type is logged as an error naming `where()` (built only on failure) and
// the frame, and goes no further. Returns whether `fn` completed.
template <class F, class Where>
bool GuardedCall(F&& fn, Where&& where) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    detail::ReportGuarded(where, e.what());
  } catch (...) {
    detail::ReportGuarded(where, nullptr);
  }
  return false;
}

// `fn(owner)` as a plain function that does nothing once `owner` is destroyed, for the
// stores that keep a std::function (tween completions, delays): the caller hands over its
// owner instead of capturing a Ref of its own.
template <class T, class Fn>
std::function<void()> Tied(T& owner, Fn fn) {
  return [ref = Ref<T>(&owner), fn = std::move(fn)]() mutable {
    if (T* o = ref.get()) fn(*o);
  };
}

}  // namespace engine
