#include "main/channels.h"

#include "main/exits.h"
#include "main/runstate.h"
#include "main/screen.h"
#include "support/paths.h"

namespace zelmo {

namespace {

// The lines of one page: the 24 of a 25-row console, with the pause on the
// row below them; a smaller window holds fewer, so that no line scrolls away
// before it was seen.
uint8_t page_lines() {
  uint8_t rows = screen_height();
  return rows > 25 ? 24 : rows > 2 ? rows - 1 : 1;
}

}  // namespace

bool discarding() {
  // Asked for every report line: the name is split once for each output file.
  static Str judged;
  static bool nul = false;
  if (!(RS.OUTFILE == judged)) {
    judged = RS.OUTFILE;
    nul = !judged.empty() && NAMEOF(judged) == "NUL";
  }
  return nul;
}

void WRITELN2(const Str& text) {
  if (RS.OUTFILE.empty()) {
    writeln(text);
    return;
  }
  if (discarding()) return;
  if (RS.VISUALIZZA) writeln(text);
  if (RS.TESTO.write_line(text) != 0) ERR(4);
}

Str listing_heading(const Str& directory, const Str& pattern) {
  return Str("Attributi  ---  Nomi dei files (") + TRUNCPATH(directory + pattern, 40) + ")";
}

void PRESSKEY(const Str& directory, const Str& pattern) {
  if (!RS.SBS || RS.RIGA < page_lines()) return;
  write(Str("Premere un tasto per continuare . . ."));
  uint8_t key = READKEY();
  if (key == kEsc) ERR(3);
  if (key == 0) READKEY();
  writeln();
  WRITELN2(listing_heading(directory, pattern));
  RS.RIGA = 1;
}

}  // namespace zelmo
