#pragma once
// A road segment's looks: one of its theme variants is shown when it starts, picked by a
// cursor shared by all segments that carries on across level reloads; and its end-of-level
// set piece, hidden until the level's end point is placed on it.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"

class EnableTheme : public engine::Component {
 public:
  std::vector<engine::Weak<engine::GameObject>> theme;
  static int index;
  engine::Weak<engine::GameObject> EndPoint;

  void Start() override;
  void ShowEndPoint();
};
