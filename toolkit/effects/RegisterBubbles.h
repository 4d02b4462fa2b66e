#pragma once

// Registers the popup and particle-effect components with the component registry.
void RegisterBubbleComponents();
