#pragma once
// The service contracts of the locator: IService (what the locator creates) and
// IServiceLayer (how code asks for a running service).
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/runtime/ref.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::Interface {

// Every framework interface names itself as `InterfaceType`. A class that implements an
// interface inherits a name that is not its own (or two names, which is ambiguous), so the
// test below tells interfaces from classes.
template <class T, class = void>
struct IsInterface : std::false_type {};
template <class T>
struct IsInterface<T, std::void_t<typename T::InterfaceType>> : std::is_same<typename T::InterfaceType, T> {};

class IService {
 public:
  using InterfaceType = IService;
  virtual ~IService() = default;
  // Called once by the locator right after it created the service.
  virtual void Initialize() = 0;
};

// A running service seen as T, tied to the lifetime of what hosts it (its scene object, or the
// locator for plain-object services): it reads as empty once the host is gone, never dangles.
template <class T>
class ServiceRef {
 public:
  ServiceRef() = default;
  ServiceRef(T* service, std::shared_ptr<engine::LifeToken> host) : ptr_(service), host_(std::move(host)) {}
  template <class U>
  ServiceRef<U> As() const {
    return ServiceRef<U>(static_cast<U*>(ptr_), host_);
  }
  T* get() const { return (ptr_ && host_ && host_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Set once, and its host is gone since.
  bool Expired() const { return ptr_ && !get(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<engine::LifeToken> host_;
};

class IServiceLayer {
 public:
  using InterfaceType = IServiceLayer;
  virtual ~IServiceLayer() = default;

  // The running service for the service interface T, created on first request.
  template <class T>
  T& GetService() {
    T* service = GetServiceRef<T>().get();
    if (!service) throw engine::MissingReference("ServiceLocator: the service's host was destroyed while it started");
    return *service;
  }
  // The same as a handle that may be kept: it reads empty once the service's host is destroyed.
  template <class T>
  ServiceRef<T> GetServiceRef() {
    return GetServiceOf(typeid(T), IsInterface<T>::value).template As<T>();
  }

  // The untyped form: `type` is the service interface; the result points at the service seen
  // as that interface (never empty; failures throw).
  virtual ServiceRef<void> GetServiceOf(const std::type_info& type, bool isInterface) = 0;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::Interface
