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

namespace {

constexpr uint8_t kPromptColumn = 60;

// The answers to the confirmation question, the stopping one first.
constexpr char kConfirmAnswers[] = {static_cast<char>(kEsc), 'N', 'S', 'T', '\0'};

// The attribute word with the requested changes applied and the directory
// bit taken out: what is written to the entry. Every other bit passes.
uint32_t requested(uint32_t old) {
  struct Request {
    char RunState::*setting;
    uint32_t bit;
  };
  static constexpr Request kRequests[] = {
      {&RunState::ARCHIVIO, kArchive},
      {&RunState::LETTURA, kReadOnly},
      {&RunState::NASCOSTO, kHidden},
      {&RunState::SISTEMA, kSystem},
  };
  uint32_t word = old & ~uint32_t{kDirectory};
  for (const Request& r : kRequests) {
    if (RS.*r.setting == '+') word |= r.bit;
    if (RS.*r.setting == '-') word &= ~r.bit;
  }
  return word;
}

Str arrow(uint32_t old, uint32_t shown) {
  return ATTRIBUTI(static_cast<uint8_t>(old)) + " --->" + ATTRIBUTI(static_cast<uint8_t>(shown));
}

// The confirmation question; its answer: Esc, N, S or T.
char confirm(const Str& change, const Str& full_name) {
  fresh_line();
  write(change);
  write(std::string_view("   Modificare "));
  write(full_name);
  write(std::string_view(" ?"));
  if (WHEREX() > kPromptColumn) writeln();
  GOTOXY(kPromptColumn, WHEREY());
  write(std::string_view(" [Si,No,Tutti,Esc] "));
  char answer = read_answer(kConfirmAnswers);
  write(Str(answer));
  fresh_line();
  return answer;
}

// Reports a failed write and asks what to do unless /I holds. True when the
// write is to be tried again.
bool retry_after_failure(const Str& change, const Str& full_name) {
  WRITELN2(Str());
  WRITELN2(change + " Impossibile accedere al file " + full_name);
  fresh_line();
  if (RS.IGNORA) return false;
  write(std::string_view("Annulla, Riprova, Ignora, ignora Tutti ?  [A,R,I,T] "));
  char answer = read_answer("ARIT");  // A first: no key left means abort
  write(Str(answer));
  writeln();
  switch (answer) {
    case 'A':
      ERR(3);
    case 'R':
      return true;
    case 'T':
      RS.IGNORA = true;
      return false;
    default:
      return false;
  }
}

// Writes the word to the entry the open search reported, in directory as
// typed: from what the search has just read of it when nobody was asked, and
// found and read afresh (fresh) after a question or a failure, when time
// may have passed and the entry changed meanwhile. A full name longer than a
// string holds is never written: cut, it could name another file.
int store(const Str& directory, const SearchRec& entry, uint32_t word, bool fresh) {
  if (directory.length() + entry.name.length() > Str::kMax) return kNameTooLong;
  return fresh ? SETFATTR(directory + entry.name, word) : SETFATTR_FOUND(entry, word);
}

// Handles one entry that needs a change.
void change_entry(const Twin& directory, const SearchRec& entry, uint32_t word) {
  uint32_t old = entry.attr;
  Str full_name = directory.shown + entry.name;
  Str change = arrow(old, word | (old & kDirectory));
  bool asked = !RS.YES;
  if (RS.YES) {
    WRITELN2(change + "   Modifica di " + full_name);
  } else {
    switch (confirm(change, full_name)) {
      case kEsc:
        ERR(3);
      case 'N':
        return;
      case 'T':
        RS.YES = true;
        break;
    }
  }
  int failed = store(directory.typed, entry, word, asked);
  while (failed != 0) {
    if (!retry_after_failure(change, full_name)) return;
    failed = store(directory.typed, entry, word, true);
  }
  inc(RS.PROCESSATI_DIR);
  inc(RS.PROCESSATI_TOT);
}

}  // namespace

void IMPOSTAATTRIBUTI(Twin directory, const Twin& pattern) {
  RS.PROCESSATI_DIR = 0;
  RS.SKIP_DIR = 0;
  RS.TOTAL_DIR = 0;
  directory = directory_prefix(directory);
  SearchRec entry;
  int found = searchable(directory.typed, pattern.typed)
                  ? FINDFIRST(directory.typed + pattern.typed, kEveryEntry, entry)
                  : kNoMoreFiles;
  while (found == 0) {
    if (!is_dot_entry(entry.name)) {
      inc(RS.TOTAL_DIR);
      inc(RS.TOTAL_TOT);
      if (RS.TOTAL_DIR == 1)
        WRITELN2(Str("Attributi vecchi/nuovi  ---  Nomi dei files (") +
                 TRUNCPATH(directory.shown + pattern.shown, 33) + ")");
      uint32_t word = requested(entry.attr);
      if (word == (entry.attr & ~uint32_t{kDirectory})) {
        // Nothing to change: counted as skipped, silently, without a key poll.
        inc(RS.SKIP_DIR);
        inc(RS.SKIP_TOT);
        found = FINDNEXT(entry);
        continue;
      }
      change_entry(directory, entry, word);
    }
    found = FINDNEXT(entry);
    if (esc_pressed()) ERR(3);
  }
  FINDCLOSE(entry);
  if (RS.TOTAL_DIR != 0) {
    int32_t refused = RS.TOTAL_DIR - RS.SKIP_DIR - RS.PROCESSATI_DIR;
    WRITELN2(Str());
    WRITELN2(Str("*** File processati: ") + DIM_PUNTO(RS.PROCESSATI_DIR) + " su " + DIM_PUNTO(RS.TOTAL_DIR) +
             " ,saltati " + DIM_PUNTO(RS.SKIP_DIR) + "  ,accessi negati " + DIM_PUNTO(refused));
  }
}

}  // namespace zelmo
