#include "app/render/SdlAudioDevice.h"

#include <string>

#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"

using engine::Log;

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no audio device (") + SDL_GetError() + "): the game plays silently");
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  device->subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = device.get();
  // The mixer works at whatever rate the device takes; format and channels stay ours (SDL
  // converts).
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device->device_ == 0) {
    Log::Warning(std::string("no audio device (") + SDL_GetError() + "): the game plays silently");
    return nullptr;
  }
  device->mixer_ = engine::Audio::Attach(have.freq);
  Log::Info(std::string("audio device open (") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(have.freq) +
            " Hz, " + std::to_string(have.samples) + "-frame blocks)");
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  // The callback stops before the mixer goes.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (mixer_) engine::Audio::Detach();
  mixer_.reset();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  if (!device->mixer_) {
    SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  device->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}
