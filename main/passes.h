// The two passes over one directory.
#pragma once

#include <cstdint>

#include "main/twin.h"
#include "support/str.h"

namespace zelmo {

// Lists the attributes of every entry of directory that matches pattern.
void LISTA(Twin directory, const Twin& pattern);

// Sets and clears the requested attributes on every matching entry, asking
// unless /Y, and asking what to do with a failure unless /I.
void IMPOSTAATTRIBUTI(Twin directory, const Twin& pattern);

// The pass of the run kind: the change pass when a change is requested.
void run_pass(const Twin& directory, const Twin& pattern);

// Whether the passes of this run may be read ahead: a listing's. A change
// pass decides from what it reads when it reaches each directory.
bool passes_read_ahead();

// Announces to the platform the search that the listing pass of run_pass
// will make on directory and pattern, so that it may be read ahead; false
// when the platform takes no more for now.
// REQUIRES: passes_read_ahead().
bool announce_pass(const Twin& directory, const Twin& pattern);

// The directory part and the name part of the mask (RS.NOMEFILE).
Twin mask_directory();
Twin mask_pattern();

// directory_prefix of both spellings.
Twin directory_prefix(const Twin& directory);

// Whether the search mask of a directory and a pattern fits in a string: a
// cut mask would search another directory or another pattern, so a pass
// finds nothing where it does not fit.
bool searchable(const Str& directory, const Str& pattern);

}  // namespace zelmo
