#pragma once

// The rendering services' components: ResolutionOptimizer, PolygonSeaController.
void RegisterRenderingServiceComponents();
