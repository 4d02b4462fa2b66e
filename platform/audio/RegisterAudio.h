#pragma once

namespace platform {

// Makes AudioSource and AudioListener known to templates by their type names.
void RegisterAudioComponents();

}  // namespace platform
