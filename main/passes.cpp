#include "main/passes.h"

#include "main/runstate.h"
#include "support/paths.h"

namespace zelmo {

Twin directory_prefix(const Twin& directory) {
  return {directory_prefix(directory.shown), directory_prefix(directory.typed)};
}

Twin mask_directory() { return {PATHOF(RS.NOMEFILE), PATHOF(RS.nomefile_typed)}; }

Twin mask_pattern() { return {NAMEOF(RS.NOMEFILE), NAMEOF(RS.nomefile_typed)}; }

bool searchable(const Str& directory, const Str& pattern) {
  return directory.length() + pattern.length() <= Str::kMax;
}

void run_pass(const Twin& directory, const Twin& pattern) {
  if (change_requested())
    IMPOSTAATTRIBUTI(directory, pattern);
  else
    LISTA(directory, pattern);
}

}  // namespace zelmo
