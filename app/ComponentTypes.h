#pragma once

// Every component type that the game's data may name.
void RegisterAllComponents();
