#include "main/subrun.h"

#include <cstdint>

#include "main/exits.h"
#include "main/passes.h"
#include "main/runstate.h"
#include "main/screen.h"
#include "platform/filesys.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/listahead.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/subdir.h"

namespace zelmo {

namespace {

bool shows_progress() { return RS.OUTFILE.empty() || RS.VISUALIZZA; }

// The top directory of the scan: the mask's directory part, the shown one
// upper-cased; the current directory when the mask has none.
Twin top_of_mask() {
  Twin top{upcase(PATHOF(RS.NOMEFILE)), PATHOF(RS.nomefile_typed)};
  if (!CASE_MATTERS()) top.typed = top.shown;
  if (top.shown.empty()) {
    top.shown = with_backslash(GETDIR(0));
    top.typed = top.shown;
  }
  return top;
}

// True when no part of a listed directory below the top directory is a link
// or gone now, where the platform's held top does not already make sure of
// it. The tree may have changed since it was listed, and a link put in place
// of a listed directory would lead a change out of the tree; a listing only
// reads, so it is spared the cost of the test.
bool still_in_tree(Str directory, int top_length) {
  if (HELD_TREE_SEALED() || !change_requested()) return true;
  if (directory.ends_with('\\')) directory.truncate(directory.length() - 1);
  for (int end = top_length + 1; end <= directory.length(); ++end) {
    if (end < directory.length() && directory.at(end + 1) != '\\') continue;
    uint32_t attr = 0;
    if (GETFATTR(directory.left(end), attr) != 0) return false;
    if ((attr & kReparsePoint) != 0 || (attr & kDirectory) == 0) return false;
  }
  return true;
}

// The directory that a record names below the top, in both spellings and
// ending with "\"; false for a record that names none. record becomes the
// directory as shown.
bool listed_directory(Str& record, const Twin& top, Twin& directory) {
  record = FREECHAR(Str("\0", 1), record);
  if (!record.starts_with(top.shown.view()) || record.length() == top.shown.length()) return false;
  Str typed = top.typed + record.from(top.shown.length() + 1);
  if (!ends_like_directory(record)) {
    record += '\\';
    typed += '\\';
  }
  directory = {PATHOF(record), PATHOF(typed)};
  return true;
}

// The list file's directories, each with the pattern, in record order. The
// list file is the one the scan wrote, still open: its records are the
// scan's own, and each begins with the tree's top.
void run_listed_directories() {
  const Twin& top = RS.tree_top;
  SETFATTR(RS.TMPFILES, kArchive);
  Twin pattern = mask_pattern();
  RS.NOMEFILE = pattern.shown;
  RS.nomefile_typed = pattern.typed;
  int64_t records = 0;
  if (RS.NF.count(records) != 0) fatal("fine del file temporaneo non verificabile");
  // A listing's passes are announced for reading ahead; a record that names
  // no directory needs no search.
  bool read_ahead = passes_read_ahead();
  auto announce = [&](Str record) {
    Twin directory;
    return !listed_directory(record, top, directory) || announce_pass(directory, pattern);
  };
  ListAhead ahead;
  for (int64_t n = 0; n < records; ++n) {
    if (read_ahead) ahead.before(n, records, RS.NF, announce);
    if (RS.NF.read(n, RS.PATH) != 0) ERR(6);
    Twin directory;
    // A record names a directory below the top, or none at all.
    if (!listed_directory(RS.PATH, top, directory)) continue;
    if (still_in_tree(directory.typed, top.typed.length())) run_pass(directory, pattern);
  }
}

}  // namespace

void subdirectory_run() {
  if (ISDIR(RS.nomefile_typed) && !ends_like_directory(RS.NOMEFILE)) {
    RS.NOMEFILE += '\\';
    RS.nomefile_typed += '\\';
  }
  if (ends_like_directory(RS.NOMEFILE)) {
    RS.NOMEFILE += "*.*";
    RS.nomefile_typed += "*.*";
  }
  if (shows_progress()) write(Str("Creazione del file temporaneo in corso ... "));
  RS.tree_top = top_of_mask();
  if (RS.NF.create(RS.TMPFILES) != 0) ERR(6);
  RS.list_created = true;
  SET_INTERRUPT_CLEANUP(RS.TMPFILES);
  // From here on every directory of the tree is reached from the top found
  // now, whatever is done to the names above it or in it meanwhile.
  HOLD_TOP(RS.tree_top.typed);
  SubdirOutcome outcome;
  uint8_t result = SUBDIR(RS.tree_top.typed, RS.tree_top.shown, RS.NF, outcome, esc_pressed);
  if (result == kSubdirFileError) ERR(6);
  if (result == kSubdirEscape) ERR(3);
  if (shows_progress()) writeln(Str("fatto."));
  if (outcome.too_long > 0)
    writeln(Str("*** Directory non elaborate, percorso oltre 255 caratteri: ") + DIM_PUNTO(outcome.too_long));
  run_pass(mask_directory(), mask_pattern());
  run_listed_directories();
  remove_list_file();
}

}  // namespace zelmo
