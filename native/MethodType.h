#pragma once
// Which function of a back-stack entry the back key runs.

enum class MethodType {
  PARAMETERIZED = 0,     // the one-argument function, with the entry's parameter
  NONPARAMETERIZED = 1,  // the function without arguments
  GAMEOBJECTPARAM = 2,   // the object-argument function, with a new object named "BTN_BACK"
};
