#pragma once
// AudioClip: sound data (nothing plays here; the length drives the silent audio source). Clips
// come from WAV files (PCM 8/16/24/32-bit integer or 32-bit float) or are made from samples.

#include <optional>
#include <string>
#include <vector>

#include "host/engine/assets/asset.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  // Null (error log naming the clip) when the bytes are not a supported WAV file.
  static AudioClip* FromWav(std::string name, const std::string& bytes);
  static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency);

  // Sample frames per channel.
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Seconds.
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
  // Interleaved samples in -1..1.
  const std::vector<float>& data() const { return data_; }

 private:
  AudioClip(std::string name, int samples, int channels, int frequency)
      : Asset(std::move(name)), samples_(samples), channels_(channels), frequency_(frequency) {}
  int samples_, channels_, frequency_;
  std::vector<float> data_;
};

}  // namespace engine
