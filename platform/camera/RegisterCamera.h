#pragma once

// Registers the virtual-camera components with the component registry.
void RegisterCameraComponents();
