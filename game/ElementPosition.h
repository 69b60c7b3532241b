#pragma once
// Positions of the things the motion components move. An interface element stands where its
// rectangle puts it, not where its transform does: its world position is its pivot in the
// canvas and its local position is its anchored position. Anything else uses its transform.

#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "engine/tween/Tween.h"

namespace ElementPosition {

engine::Vector3 WorldPosition(engine::GameObject& item);
void SetWorldPosition(engine::GameObject& item, engine::Vector3 position);
engine::Tween MoveWorld(engine::GameObject& item, engine::Vector3 to, float duration);

engine::Vector3 LocalPosition(engine::GameObject& item);
void SetLocalPosition(engine::GameObject& item, engine::Vector3 position);
engine::Tween MoveLocal(engine::GameObject& item, engine::Vector3 to, float duration);
engine::Tween PunchLocal(engine::GameObject& item, engine::Vector3 punch, float duration, int vibrato, float elasticity,
                         bool snapping);

}  // namespace ElementPosition
