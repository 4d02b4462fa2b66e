#pragma once
#include <string>

// Names this very executable: a hash of its file, so two builds of the same source with other
// compilers or flags differ, and a clean clone needs no version control to have one.
// "unknown" when the file cannot be read.
std::string BuildIdentity();
