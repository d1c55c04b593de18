/*
 * Fills the module's one-entry table with a function that makes a QtSpeechEngine, and hands it to
 * the module macro.
 */
#include "platform/qt_speech/speech_module.h"

#include "platform/program_module.h"
#include "platform/qt_speech/qt_speech_engine.h"

namespace vk {

namespace {

SpeechEngine* create() {
    return new QtSpeechEngine;
}

const SpeechModule kTable{&create};

}  // namespace

}  // namespace vk

VARKENDAL_PROGRAM_MODULE(vk::SpeechModule, vk::kTable)
