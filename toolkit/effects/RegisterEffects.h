#pragma once

// Registers the presentation-effect components of the toolkit with the component registry.
void RegisterEffectsComponents();
