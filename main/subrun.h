// The subdirectory run (/S): the top directory, then every directory below
// it in the breadth-first order of the list file.
#pragma once

namespace zelmo {

void subdirectory_run();

}  // namespace zelmo
