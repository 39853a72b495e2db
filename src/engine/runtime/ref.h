#pragma once
// Weak handles to engine objects. A Ref never dangles: once the object is destroyed
// (at the end of the frame it was destroyed in) the Ref reads as empty.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

struct LifeToken {
  bool alive = true;
  Object* object = nullptr;  // what the token stands for, while it is alive
};

// Thrown when code dereferences an empty Ref; the hook boundary logs it as an error.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base of everything a Ref can point at (game objects and components).
class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>(LifeToken{true, this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() {
    token_->alive = false;
    token_->object = nullptr;
  }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? static_cast<const Object*>(p)->lifeToken() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.rawUnchecked()), token_(o.token()) {}

  // The object, or nullptr once it is destroyed.
  T* get() const { return (ptr_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; token_.reset(); }

  // The object as the engine's base, or nullptr once it is destroyed. Works where T is only
  // declared, so a layer can reach an object of a kind it does not include through an
  // interface of its own (dynamic_cast from here).
  Object* object() const { return (token_ && token_->alive) ? token_->object : nullptr; }

  // Cast to a related kind; empty if the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  T* rawUnchecked() const { return ptr_; }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

 private:
  T& deref() const {
    T* p = get();
    if (!p) throw MissingReference("the referenced object has been destroyed or was never set");
    return *p;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
