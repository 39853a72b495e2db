#pragma once
#include <string>
#include <utility>

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Attribute {

// Binds a command class to a bus event: each fire makes a new instance and executes it.
class BindEventAttribute {
 public:
  explicit BindEventAttribute(std::string eventName) : EventName(std::move(eventName)) {}
  std::string EventName;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Attribute
