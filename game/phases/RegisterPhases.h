#pragma once

// Registers the phase manager and the phases with the component registry.
void RegisterPhaseComponents();
