/*
 * Links the mask and both spellings of a directory to the two passes. run_pass picks the change
 * pass when a change is requested, and the listing otherwise.
 */
#include "main/passes.h"

#include "main/runstate.h"
#include "platform/filesys.h"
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

bool passes_read_ahead() { return !change_requested(); }

bool announce_pass(const Twin& directory, const Twin& pattern) {
  // The search that LISTA makes.
  Str prefixed = directory_prefix(directory.typed);
  // A mask too long to search is answered true, so the caller may go on announcing.
  if (!searchable(prefixed, pattern.typed)) return true;
  return FIND_AHEAD(prefixed + pattern.typed, kEveryEntry);
}

void run_pass(const Twin& directory, const Twin& pattern) {
  if (change_requested())
    IMPOSTAATTRIBUTI(directory, pattern);
  else
    LISTA(directory, pattern);
}

}  // namespace zelmo
