#include "services/audio/RegisterAudio.h"

#include "platform/assets/ComponentRegistry.h"
#include "services/audio/SoundManager.h"

void RegisterAudioServiceComponents() {
    platform::ComponentRegistry::Instance().Register<Plovex::SoundManager>("SoundManager");
}
