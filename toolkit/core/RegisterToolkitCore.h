#pragma once

// Registers the components of the foundation toolkit with the component registry.
void RegisterToolkitCoreComponents();
