/*
 * Enters both audio component types in the one shared component registry, each under the string
 * name it is looked up by.
 */
#include "platform/audio/RegisterAudio.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace platform {

void RegisterAudioComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

}  // namespace platform
