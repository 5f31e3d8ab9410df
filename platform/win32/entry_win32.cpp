// Program entry on Win32: the console and the main routine; the command line
// comes from the system when it is asked for.
#include "main/zelmo.h"

int main() { return zelmo::start_and_run(); }
