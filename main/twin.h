// A directory or pattern of the run in its two spellings.
#pragma once

#include "support/str.h"

namespace zelmo {

// The two spellings, of one length: shown, as the report writes it (the
// parameters upper-cased), and typed, as the file system is asked for it
// (RS.nomefile_typed).
struct Twin {
  Str shown;
  Str typed;
};

}  // namespace zelmo
