#pragma once
// Clips everything below its object to its rectangle: what lies outside is neither drawn nor
// hit (the viewport of a scroll row).

#include "engine/Component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
