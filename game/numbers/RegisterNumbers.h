#pragma once

// Registers the number blocks' components with the component registry.
void RegisterNumberComponents();
