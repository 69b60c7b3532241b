#pragma once
// The back stack: closable pages push an entry when they open and pop it when they close; the
// native bridge runs the top entry on the back key. It attaches itself to the bridge when it
// wakes, so the bridge must wake first.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "native/CallMethod.h"

class StackManager : public engine::Component {
 public:
  // Bottom first; the last entry is the top.
  std::vector<std::shared_ptr<CallMethod>> pages;

  void Awake() override;
  void OnDestroy() override;

  // The stack attached to the live bridge, or nullptr.
  static StackManager* OfBridge();

  // Push as pages do when shown: nothing when `entry` is already the top; otherwise a new
  // entry made by `make` is stored in `entry` and appended.
  template <class Make>
  void PushOnce(std::shared_ptr<CallMethod>& entry, Make&& make) {
    if (entry && !pages.empty() && pages.back() == entry) return;
    entry = make();
    pages.push_back(entry);
  }
  // Appends without the top check.
  void Append(std::shared_ptr<CallMethod> entry);
  // Removes the top entry, whichever it is; nothing on an empty stack.
  void PopTop();
  std::shared_ptr<CallMethod> Top() const;
};
