// Veldmaris: everything happens in runProgram, the command line included.
#include "core/platform/program.h"

int main(int argc, char** argv) { return runProgram(argc, argv); }
