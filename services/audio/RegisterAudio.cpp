/*
 * Ties the names under which scene data refers to the sound components to their C++ types, in the
 * one shared registry.
 */
#include "services/audio/RegisterAudio.h"

#include "platform/assets/ComponentRegistry.h"
#include "services/audio/AudioController.h"
#include "services/audio/MuteToggle.h"
#include "services/audio/SoundManager.h"
#include "services/audio/SoundWrapper.h"
#include "services/audio/StreakSound.h"

void RegisterAudioServiceComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    // The string is the lookup key, so renaming the class must leave it alone.
    registry.Register<Plovex::SoundManager>("SoundManager");
    registry.Register<Plovex::MuteToggle>("MuteToggle");
    registry.Register<Plovex::StreakSound>("StreakSound");
    registry.Register<Utilities::SoundWrapper>("SoundWrapper");
    registry.Register<Utilities::AudioController>("AudioController");
}
