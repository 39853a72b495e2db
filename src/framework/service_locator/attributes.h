#pragma once
// Class marks of the locator. A mark counts only on the class that declares it (the class
// catalogue lists marks per class, never inherited).
namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::Attribute {

class ServiceAttribute {
 public:
  explicit ServiceAttribute(bool isLazy = false) : IsLazy(isLazy) {}
  // false: created at start; true: created at its first request.
  bool IsLazy;
};

// The one boot class of the program, constructed once after the services are running.
class BootGameAttribute {};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::Attribute
