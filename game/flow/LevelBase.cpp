/*
 * Keeps the scene's UI for derived levels to use after initialisation.
 */
#include "game/flow/LevelBase.h"

#include "game/flow/UIManager.h"

void LevelBase::InitLevel(UIManager* uiManager) {
    _uiManager = uiManager;
}
