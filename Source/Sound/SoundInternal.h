// What the sound system's own units share: the volume table and the device
// the sound system opened.
#pragma once

#include "Sound/SoundDevice.h"

#include <cstdint>
#include <memory>

// The attenuation (hundredths of a decibel) of a volume index, clamped to 0..100.
int32_t SoundVolumeFromIndex(int index);

// The device while sound output is ready, else null.
std::shared_ptr<SoundDevice::Device> SoundCurrentDevice();
