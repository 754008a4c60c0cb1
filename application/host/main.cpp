/*
 * Hands the command line to StartFolian, whose result becomes the exit status.
 */
#include "host/StartFolian.h"

int main(int argc, char** argv) { return StartFolian(argc, argv); }
