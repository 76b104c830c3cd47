#include "platform/audio/audio_device.h"
