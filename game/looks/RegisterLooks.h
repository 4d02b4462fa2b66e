#pragma once

// Registers the levels' looks (palettes, gold glow) with the component registry.
void RegisterLooksComponents();
