#pragma once

// What the program asks of its voice module (libvarkendal_speech): the desktop's voice over
// Qt TextToSpeech.
#include "platform/speech_engine.h"

namespace vk {

struct SpeechModule {
    // A new engine; the caller owns it.
    SpeechEngine* (*create)();
};

}  // namespace vk
