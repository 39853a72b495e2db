#pragma once
// The class catalogue: what the locator and the command service know about the program's
// classes, in declaration order. C++ has no reflection, so the program lists its classes in
// one explicit table (program_catalogue.cpp); tests hand small tables of their own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/text.h"
#include "framework/command/i_command.h"
#include "framework/event/bind_event_attribute.h"
#include "framework/service_locator/attributes.h"
#include "framework/service_locator/i_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator {

// One interface a class implements, with the interfaces it extends (all of them, not only
// the direct ones).
struct InterfaceInfo {
  const std::type_info* type = nullptr;
  std::string shortName;
  std::vector<std::string> extends;  // short names
  // Turns a service into a pointer to this interface (null if it does not implement it).
  void* (*fromService)(Interface::IService*) = nullptr;

  bool Extends(const std::string& name) const {
    for (auto& e : extends)
      if (e == name) return true;
    return false;
  }
};

// Interface I extending Bases... (checked by the compiler).
template <class I, class... Bases>
InterfaceInfo Iface() {
  static_assert(Interface::IsInterface<I>::value, "not an interface (it must name itself as InterfaceType)");
  static_assert((std::is_base_of_v<Bases, I> && ...), "the interface does not extend that base");
  InterfaceInfo info;
  info.type = &typeid(I);
  info.shortName = engine::text::ShortName<I>();
  (info.extends.push_back(engine::text::ShortName<Bases>()), ...);
  info.fromService = [](Interface::IService* s) -> void* {
    if constexpr (std::is_polymorphic_v<I>) return dynamic_cast<I*>(s);
    else return nullptr;
  };
  return info;
}

// What creating a catalogued class gives back.
struct CreatedObject {
  std::shared_ptr<void> owner;             // plain objects; empty for scene components (the scene owns those)
  std::shared_ptr<engine::LifeToken> life;  // scene components: the component's lifetime
  Interface::IService* service = nullptr;  // when the class implements IService
  std::shared_ptr<Command::Interface::ICommand> command;  // when the class implements ICommand
};

struct ClassInfo {
  std::string shortName;
  const std::type_info* type = nullptr;
  std::optional<Attribute::ServiceAttribute> service;                // declared on this class
  bool bootGame = false;                                              // declares BootGameAttribute
  std::optional<Event::Attribute::BindEventAttribute> bindEvent;     // declared on this class
  std::vector<InterfaceInfo> interfaces;                              // every interface it implements
  bool isSceneComponent = false;
  // Parameterless creation; a scene component is added to `host`. Empty for abstract classes.
  std::function<CreatedObject(engine::GameObject* host)> create;

  bool Implements(const std::type_info& t) const {
    for (auto& i : interfaces)
      if (*i.type == t) return true;
    return false;
  }

  // Builder steps for the tables.
  ClassInfo& Service(bool isLazy) {
    service = Attribute::ServiceAttribute(isLazy);
    return *this;
  }
  ClassInfo& BootGame() {
    bootGame = true;
    return *this;
  }
  ClassInfo& BindEvent(std::string eventName) {
    bindEvent = Event::Attribute::BindEventAttribute(std::move(eventName));
    return *this;
  }
  ClassInfo& Implements(std::vector<InterfaceInfo> list) {
    interfaces = std::move(list);
    return *this;
  }
};

template <class T>
ClassInfo Class() {
  ClassInfo c;
  c.shortName = engine::text::ShortName<T>();
  c.type = &typeid(T);
  c.isSceneComponent = std::is_base_of_v<engine::Component, T>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    c.create = [](engine::GameObject* host) {
      CreatedObject out;
      T* obj = nullptr;
      if constexpr (std::is_base_of_v<engine::Component, T>) {
        obj = &host->AddComponent<T>();
        out.life = obj->lifeToken();
        // The scene owns it; the command handle only borrows.
        if constexpr (std::is_base_of_v<Command::Interface::ICommand, T>)
          out.command = std::shared_ptr<Command::Interface::ICommand>(std::shared_ptr<void>(), obj);
      } else {
        auto owned = std::make_shared<T>();
        obj = owned.get();
        if constexpr (std::is_base_of_v<Command::Interface::ICommand, T>) out.command = owned;
        out.owner = std::move(owned);
      }
      if constexpr (std::is_base_of_v<Interface::IService, T>) out.service = obj;
      (void)obj;
      return out;
    };
  }
  return c;
}

using ClassCatalogue = std::vector<ClassInfo>;

// The program's own classes in declaration order (the default catalogue).
const ClassCatalogue& ProgramCatalogue();

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator
