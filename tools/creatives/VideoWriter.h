#pragma once
// Encodes pictures as an H.264 video (OpenH264, constrained baseline) in an MP4 file of one
// video track: the form the game's video player reads.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace creatives {

// Frames are 8-bit RGB, rows from the top; width and height even.
engine::Result<void> WriteMp4(const std::filesystem::path& path, int width, int height, int framesPerSecond,
                              const std::vector<std::vector<std::uint8_t>>& rgbFrames);

}  // namespace creatives
