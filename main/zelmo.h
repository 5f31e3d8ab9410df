// The main routine: start-up, the parameter loop and the run driver.
#pragma once

namespace zelmo {

// Runs the tool on the process's parameters; every way through it ends the
// process with its exit code.
[[noreturn]] void ZELMO();

// What the program's entry does: starts the console, then runs ZELMO.
// Returns only when the console cannot start, after a line on standard
// error, with the exit code to end with (1).
int start_and_run();

}  // namespace zelmo
