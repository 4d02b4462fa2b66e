#pragma once

// The analytics components data may name, and the build's key set.
void RegisterAnalyticsServiceComponents();
