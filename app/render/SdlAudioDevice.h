#pragma once
// The sound card, through SDL's audio: opens the default output and feeds it from the
// engine's mixer on SDL's audio thread. A machine without a device plays on silently.

#include <SDL.h>

#include <memory>

namespace engine {
class Mixer;
}

class SdlAudioDevice {
 public:
  // The device's block: 512 frames at 44.1 kHz is 11.6 ms, so a sound asked for in a frame
  // starts within two blocks (and the driver's own buffer), well inside 50 ms.
  static constexpr int kRate = 44100;
  static constexpr int kBlockFrames = 512;

  // The open device, or nullptr with one log line saying why the game is silent.
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

 private:
  SdlAudioDevice() = default;
  static void Callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  std::shared_ptr<engine::Mixer> mixer_;
  bool subsystem_ = false;
};
