#include "main/driver.h"

#include "main/channels.h"
#include "main/exits.h"
#include "main/outfile.h"
#include "main/passes.h"
#include "main/runstate.h"
#include "main/screen.h"
#include "main/subrun.h"
#include "platform/filesys.h"
#include "platform/process.h"
#include "support/paths.h"
#include "support/strings.h"

namespace zelmo {

namespace {

// The grand totals of a tree run: the listing's through the report
// channels, the change run's on the console alone.
void write_grand_total() {
  if (!change_requested()) {
    WRITELN2(Str("File trovati complessivamente: ") + DIM_PUNTO(RS.TOTAL_TOT));
    return;
  }
  int64_t refused = int64_t{RS.TOTAL_TOT} - RS.PROCESSATI_TOT - RS.SKIP_TOT;
  if (refused < INT32_MIN || refused > INT32_MAX) fatal("contatore oltre il limite");
  writeln(Str("*** File processati complessivamente: ") + DIM_PUNTO(RS.PROCESSATI_TOT) + " su " +
          DIM_PUNTO(RS.TOTAL_TOT) + " ,saltati " + DIM_PUNTO(RS.SKIP_TOT) + "  ,accessi negati " +
          DIM_PUNTO(refused));
}

// The closing line, then the output file is closed. Lines still buffered
// are written here: a failure is error 4, never a silent loss.
void close_output_file() {
  if (RS.OUTFILE.empty()) return;
  WRITELN2(Str("--------------------FINE--------------------\r\n"));
  if (RS.TESTO.is_open() && RS.TESTO.flush() != 0) ERR(4);
  RS.TESTO.close();
}

// The mask completed: a default when none was given, "*.*" after a
// directory, then expanded. Both spellings of the mask go through here.
Str completed(Str mask) {
  if (mask.empty() && RS.SUB) {
    // The current directory is a name from the disk: only the text the user
    // typed is expanded as %NAME%.
    return FEXPAND(with_backslash(GETDIR(0)) + "*.*");
  }
  if (mask.empty()) mask = "*.*";
  if (ends_like_directory(mask)) mask += "*.*";
  return FEXPAND2(mask);
}

}  // namespace

void complete_mask() {
  RS.NOMEFILE = completed(RS.NOMEFILE);
  RS.nomefile_typed = completed(RS.nomefile_typed);
}

void run_driver() {
  output_file_policy();
  complete_mask();
  if (RS.SUB) {
    subdirectory_run();
  } else {
    HOLD_TOP(PATHOF(RS.nomefile_typed));
    run_pass(mask_directory(), mask_pattern());
  }
  if (RS.TOTAL_TOT == 0) ERR(2);
  if (RS.SUB) write_grand_total();
  close_output_file();
  EXIT_PROCESS(kExitDone);
}

}  // namespace zelmo
