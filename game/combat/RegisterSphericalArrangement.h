#pragma once

// Registers the spherical arrangement and its motion behaviours with the component registry.
void RegisterSphericalArrangementComponents();
