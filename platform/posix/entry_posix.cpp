// Program entry on POSIX: the arguments for the platform layer, then the
// console and the main routine.
#include "main/zelmo.h"
#include "platform/posix/process_posix.h"

int main(int argc, char** argv) {
  zelmo::SET_ARGUMENTS(argc, argv);
  return zelmo::start_and_run();
}
