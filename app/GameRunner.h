#pragma once
#include "app/Options.h"

// Sets the game up from the options and runs it; returns the process exit code.
int RunGame(const Options& options);
