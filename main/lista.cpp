#include "main/attrfield.h"
#include "main/channels.h"
#include "main/exits.h"
#include "main/passes.h"
#include "main/runstate.h"
#include "main/screen.h"
#include "platform/filesys.h"
#include "support/paths.h"
#include "support/strings.h"

namespace zelmo {

namespace {

bool is_dot_entry(const Str& name) { return name == "." || name == ".."; }

}  // namespace

void LISTA(Twin directory, const Twin& pattern) {
  RS.TOTAL_DIR = 0;
  directory = DIRECTORY_PREFIX(directory);
  PRESSKEY(directory.shown, pattern.shown);
  SearchRec entry;
  int found = SEARCHABLE(directory.typed, pattern.typed)
                  ? FINDFIRST(directory.typed + pattern.typed, kEveryEntry, entry)
                  : kNoMoreFiles;
  while (found == 0) {
    if (!is_dot_entry(entry.name)) {
      if (RS.SBS) ++RS.RIGA;
      INC(RS.TOTAL_TOT);
      INC(RS.TOTAL_DIR);
      if (ESCPRESSED()) ERR(3);
      if (RS.TOTAL_DIR == 1) {
        WRITELN2(LISTING_HEADING(directory.shown, pattern.shown));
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
