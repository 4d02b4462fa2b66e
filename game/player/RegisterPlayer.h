#pragma once

// Registers the hole's and the player's components with the component registry.
void RegisterPlayerComponents();
