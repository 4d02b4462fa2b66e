#pragma once

// Makes the character-motion, ragdoll, line and spline components known to templates.
void RegisterMotionComponents();
