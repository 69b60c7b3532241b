#pragma once
// One entry of the back stack: what the back key runs while the entry is on top. Entries are
// shared by the stack and the page that pushed them, which tells its own entry by identity.

#include <functional>
#include <memory>
#include <string>

#include "engine/Weak.h"
#include "native/MethodType.h"

namespace engine {
class GameObject;
}

class CallMethod {
 public:
  using Func = std::function<void()>;
  using Function = std::function<void(const std::string&)>;
  using FunctionGameObject = std::function<void(engine::GameObject&)>;

  std::string parameter;
  ::MethodType MethodType = ::MethodType::NONPARAMETERIZED;
  Func fun;
  Function function;
  FunctionGameObject functionGameObject;

  // A NONPARAMETERIZED entry that runs close on the page while it lives. An entry whose page
  // was destroyed without closing (its scene unloaded) removes itself from the top of the
  // stack instead, so the back key is not stuck on it.
  template <class Page>
  static std::shared_ptr<CallMethod> ForPage(Page& page, void (Page::*close)()) {
    auto entry = std::make_shared<CallMethod>();
    entry->MethodType = ::MethodType::NONPARAMETERIZED;
    entry->fun = [weak = engine::Weak<Page>(&page), close] {
      if (Page* p = weak.Get()) {
        (p->*close)();
      } else {
        PopStaleTop();
      }
    };
    return entry;
  }

 private:
  static void PopStaleTop();
};
