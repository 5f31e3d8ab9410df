// The run state: the program-wide variables of the main routine. Every
// routine of the engine reads and writes it directly; it lives for the whole
// process. Each variable is declared with its start value, so a run state
// built anew is the state of a run that has read no parameter yet.
#pragma once

#include <cstdint>

#include "main/twin.h"
#include "support/recordfile.h"
#include "support/str.h"
#include "support/textfile.h"

namespace zelmo {

struct RunState {
  uint8_t I = 0;     // number of the parameter being read
  uint8_t RIGA = 0;  // lines on the current screen page (/P)
  Str TMPFILES;      // path of the subdirectory list file
  Str OUTFILE;       // output file as typed, upper-cased; "NUL" discards
  Str TESTA;         // the piece of the parameter being matched
  Str CODA;          // the rest of the parameter
  Str PATH;          // directory read back from the list file
  Str NOMEFILE;      // the file mask; later its name part alone
  // NOMEFILE and OUTFILE in the case the user typed them, completed and cut
  // as they are: what the file system is asked for, so that "abc" finds abc
  // before ABC and a new file takes the case typed. Where the platform finds
  // names whatever their case, the same texts as NOMEFILE and OUTFILE.
  Str nomefile_typed;
  Str outfile_typed;
  char ACCODA = 'C';    // existing output file: A append, C ask, E end, S overwrite
  char ARCHIVIO = ' ';  // requests: blank leave, "+" set, "-" clear
  char LETTURA = ' ';
  char NASCOSTO = ' ';
  char SISTEMA = ' ';
  bool IGNORA = false;         // /I: pass over access failures without asking
  bool VISUALIZZA = false;     // /V: report lines on the screen too
  bool SUB = false;            // /S: the directories below as well
  bool YES = false;            // /Y: change without asking
  bool SBS = false;            // /P: pause at each full screen
  int32_t PROCESSATI_DIR = 0;  // entries changed, in this directory and in the run
  int32_t PROCESSATI_TOT = 0;
  int32_t TOTAL_DIR = 0;  // entries found
  int32_t TOTAL_TOT = 0;
  int32_t SKIP_DIR = 0;  // entries that needed no change
  int32_t SKIP_TOT = 0;
  TextFile TESTO;  // the output file
  RecordFile NF;   // the list file while it is read back
  // Whether this run created the list file: only then may it delete it, so a
  // user's file that happens to bear its name is never removed.
  bool list_created = false;
  // The top directory of a tree run (/S), from its scan on.
  Twin tree_top;
};

extern RunState RS;

// The start-up step that needs the platform: the list file's path. Every
// other variable starts with the value it is declared with.
void start_up();

// True when any attribute change is requested.
bool change_requested();

// Closes the list file and deletes it, but only when this run created it,
// so that a user's file that bears its name is never removed.
void remove_list_file();

}  // namespace zelmo
