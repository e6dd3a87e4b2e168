/*
 * Passes arguments and console streams to runProgram, whose result becomes the exit code.
 */
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    return lr::runProgram(argc, argv, std::cout, std::cerr);
}
