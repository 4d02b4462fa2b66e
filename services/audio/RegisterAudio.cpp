#include "services/audio/RegisterAudio.h"

#include "platform/assets/ComponentRegistry.h"
#include "services/audio/MuteToggle.h"
#include "services/audio/SoundManager.h"

void RegisterAudioServiceComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Plovex::SoundManager>("SoundManager");
    registry.Register<Plovex::MuteToggle>("MuteToggle");
}
