/*
 * Passes the command-line arguments to levelcheck::Run and returns its result as exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelCheck.h"

int main(int argc, char** argv) {
    return levelcheck::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
