#pragma once
// Plays a local video file into a texture. Preparing opens the container and decodes the first
// frame; a file that cannot be opened or decoded never becomes prepared. Playing shows the
// frame whose time has come each frame, by game time, and starts over at the end when looping.
// The files are downloads, so the container must be an MP4 and the picture of sane size.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/ui/Texture.h"

namespace engine {

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // A local path, or file://PATH.
  std::string url;
  bool isLooping = true;

  static constexpr int kMaxSide = 2048;

  // Opens the file and decodes its first frame into the texture. Calling it again reopens.
  void Prepare();
  bool isPrepared() const;
  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the video of the frame shown.
  double time() const { return shownTime_; }
  // The frame shown; exists (blank) before the first frame arrives.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Frames decoded since the file was opened (for tests).
  long framesDecoded() const { return framesDecoded_; }

  void Update() override;
  void OnDestroy() override;

 private:
  struct Decoder;
  bool DecodeNext();
  void Close();

  std::unique_ptr<Decoder> decoder_;
  std::shared_ptr<Texture> texture_;
  bool playing_ = false;
  double clock_ = 0;      // seconds of play since the video started (over)
  double shownTime_ = 0;  // time stamp of the frame in the texture
  double nextTime_ = 0;   // time stamp of the frame that follows, when decoded ahead
  bool haveNext_ = false;
  long framesDecoded_ = 0;
};

}  // namespace engine
