#pragma once

// Registers the bullets, the enemy and their helpers with the component registry.
void RegisterCombatComponents();
