// Veldmaris: the program takes no command line; everything happens in runProgram.
#include "core/platform/program.h"

int main() { return runProgram(); }
