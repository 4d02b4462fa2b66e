#pragma once

// Registers the game's level component with the component registry.
void RegisterLevelComponents();
