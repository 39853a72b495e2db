#pragma once
// The service contracts of the locator: IService (what the locator creates) and
// IServiceLayer (how code asks for a running service).
#include <type_traits>
#include <typeinfo>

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

class IServiceLayer {
 public:
  using InterfaceType = IServiceLayer;
  virtual ~IServiceLayer() = default;

  // The running service for the service interface T, created on first request.
  template <class T>
  T& GetService() {
    return *static_cast<T*>(GetServiceOf(typeid(T), IsInterface<T>::value));
  }

  // The untyped form: `type` is the service interface; the result points at the service seen
  // as that interface (never null; failures throw).
  virtual void* GetServiceOf(const std::type_info& type, bool isInterface) = 0;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::Interface
