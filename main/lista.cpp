/*
 * Lists one directory. Each matching entry except the dot entries gets its attribute field and
 * name and is counted, with a heading before the first entry and a count line after the last.
 * Under /P, RIGA counts the lines written, and PRESSKEY pauses once a page is full.
 */
#include "main/attrfield.h"
#include "main/channels.h"
#include "main/exits.h"
#include "main/passes.h"
#include "main/runstate.h"
#include "main/screen.h"
#include "platform/filesys.h"
#include "support/names.h"
#include "support/paths.h"
#include "support/strings.h"

namespace zelmo {

void LISTA(Twin directory, const Twin& pattern) {
  RS.TOTAL_DIR = 0;
  directory = directory_prefix(directory);
  PRESSKEY(directory.shown, pattern.shown);
  SearchRec entry;
  // A mask too long for a string finds nothing instead of searching a cut path.
  int found = searchable(directory.typed, pattern.typed)
                  ? FINDFIRST(directory.typed + pattern.typed, kEveryEntry, entry)
                  : kNoMoreFiles;
  while (found == 0) {
    if (!is_dot_entry(entry.name)) {
      if (RS.SBS) ++RS.RIGA;
      inc(RS.TOTAL_TOT);
      inc(RS.TOTAL_DIR);
      if (esc_pressed()) ERR(3);
      if (RS.TOTAL_DIR == 1) {
        WRITELN2(listing_heading(directory.shown, pattern.shown));
        if (RS.SBS) ++RS.RIGA;
      }
      // Built in place: a line for every entry of a tree.
      Str line = ATTRIBUTI(static_cast<uint8_t>(entry.attr));
      line += "    ";
      line += entry.name;
      WRITELN2(line);
    }
    found = FINDNEXT(entry);
    PRESSKEY(directory.shown, pattern.shown);
  }
  FINDCLOSE(entry);
  if (RS.TOTAL_DIR != 0) {
    WRITELN2(Str("*** File trovati: ") + DIM_PUNTO(RS.TOTAL_DIR));
    if (RS.SBS) ++RS.RIGA;
    PRESSKEY(directory.shown, pattern.shown);
  }
}

}  // namespace zelmo
