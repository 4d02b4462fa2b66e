#pragma once

// The sound components data may name.
void RegisterAudioServiceComponents();
