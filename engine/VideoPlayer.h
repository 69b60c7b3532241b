#pragma once
// Plays a local video file into a texture. Preparing opens the container; a file that cannot be
// opened, or whose first frame cannot be decoded while someone watches, never becomes prepared.
// Playing shows the frame whose time has come each frame, by game time, and starts over at the
// end when looping. The frames' times and size come from the container, so a run that nobody
// watches (engine::Screen::watched()) keeps the same time, loops and end without a decoder; the
// decoder opens, and decodes up to the frame shown, once someone watches.
// The files are downloads, so the container must be an MP4 and the picture of sane size.

#include <cstddef>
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

  // Opens the file, and decodes its first frame into the texture when someone watches. Calling
  // it again reopens.
  void Prepare();
  bool isPrepared() const;
  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the video of the frame shown.
  double time() const { return shownTime_; }
  // The frame size the file states; 0 when not prepared.
  int width() const;
  int height() const;
  // The frame shown; exists (blank) before the first frame is decoded.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Whether the decoder is open, and the frames decoded since the file was opened (for tests).
  bool decoding() const;
  long framesDecoded() const { return framesDecoded_; }

  void Update() override;
  void OnDestroy() override;

 private:
  struct Movie;
  void Advance();
  bool Decode();
  void Close();

  std::unique_ptr<Movie> movie_;
  std::shared_ptr<Texture> texture_;
  bool playing_ = false;
  double clock_ = 0;       // seconds of play since the video started (over)
  double shownTime_ = 0;   // time of the frame shown
  std::size_t shown_ = 0;  // its place in showing order
  long rounds_ = 0;        // times the video started over since it was opened
  long framesDecoded_ = 0;
};

}  // namespace engine
