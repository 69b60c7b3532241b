#pragma once
// The distance each level asks for, read at start from the content file assets/LevelTargets.txt,
// so that retuning the levels is a change of data. A file that cannot be read or is not a list of
// distances is reported and the built-in ladder is played instead.

#include <string>
#include <vector>

#include "engine/Result.h"

class LevelTargets {
 public:
  static constexpr const char* kResourceName = "LevelTargets";

  // The targets in the road's distance units (1 unit is 1000 m) from the file's text:
  // {"targetMetres": [300, 600, ...]}, positive distances looked up by the level number (level 1
  // plays the second entry; the last entry is the last level).
  static engine::Result<std::vector<float>> Parse(const std::string& text);
  // The shipped file's targets, or the built-in ladder when the file is missing or bad.
  static std::vector<float> Load();
  // Sixteen levels, each 300 m longer than the one before.
  static std::vector<float> BuiltIn();
};
