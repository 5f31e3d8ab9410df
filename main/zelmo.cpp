/*
 * Starts the tool: start_and_run opens the console, reporting either start-up failure on standard
 * error with the error exit code, then hands over to ZELMO, which never returns.
 */
#include "main/zelmo.h"

#include <cstdio>

#include "main/driver.h"
#include "main/exits.h"
#include "main/params.h"
#include "main/runstate.h"
#include "platform/console.h"
#include "platform/process.h"

namespace zelmo {

void ZELMO() {
  INSTALL_INTERRUPT_HANDLERS();
  start_up();
  parameter_loop(PARAMETERS());
  run_driver();
}

int start_and_run() {
  switch (con_start()) {
    case ConsoleStart::kNoHandle:
      std::fputs("No way to get the console handle\n", stderr);
      return kExitError;
    case ConsoleStart::kNoBufferInfo:
      std::fputs("No way to get console screen buffer info\n", stderr);
      return kExitError;
    case ConsoleStart::kOk:
      break;
  }
  // No return follows, since ZELMO ends the process itself.
  ZELMO();
}

}  // namespace zelmo
