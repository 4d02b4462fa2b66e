#pragma once

// Makes the collision broadcast and bounds components known to templates.
void RegisterToolkitCollisionComponents();
