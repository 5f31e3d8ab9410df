/*
 * Reads the command line into the run state. Each parameter is upper-cased and cut at every "/"
 * into pieces, and the typed spelling is cut the same way, so that match_piece gets each piece in
 * both forms. Pieces are matched first against the flag and setting tables, which write their
 * member of RS through a member pointer. Any other piece is an output file (+name) or the mask.
 * Where paths begin with "/", a parameter that is a real path is first rewritten with no "/" left,
 * so it stays one piece.
 */
#include "main/params.h"

#include "main/exits.h"
#include "main/runstate.h"
#include "platform/filesys.h"
#include "platform/pathtext.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/strings.h"

namespace zelmo {

namespace {

struct FlagPiece {
  const char* piece;
  bool RunState::*flag;
  bool value;
};

const FlagPiece kFlagPieces[] = {
    {"/V", &RunState::VISUALIZZA, true}, {"/-V", &RunState::VISUALIZZA, false},
    {"/S", &RunState::SUB, true},        {"/-S", &RunState::SUB, false},
    {"/I", &RunState::IGNORA, true},     {"/-I", &RunState::IGNORA, false},
    {"/P", &RunState::SBS, true},        {"/-P", &RunState::SBS, false},
    {"/Y", &RunState::YES, true},        {"/-Y", &RunState::YES, false},
};

struct CharPiece {
  const char* piece;
  char RunState::*setting;
  char value;
};

const CharPiece kCharPieces[] = {
    {"+A", &RunState::ARCHIVIO, '+'}, {"-A", &RunState::ARCHIVIO, '-'}, {"+R", &RunState::LETTURA, '+'},
    {"-R", &RunState::LETTURA, '-'},  {"+H", &RunState::NASCOSTO, '+'}, {"-H", &RunState::NASCOSTO, '-'},
    {"+S", &RunState::SISTEMA, '+'},  {"-S", &RunState::SISTEMA, '-'},  {"/AA", &RunState::ACCODA, 'A'},
    {"/AC", &RunState::ACCODA, 'C'},  {"/AE", &RunState::ACCODA, 'E'},  {"/AS", &RunState::ACCODA, 'S'},
};

bool known_piece(const Str& piece) {
  if (piece == "/?") return true;
  for (const FlagPiece& p : kFlagPieces)
    if (piece == p.piece) return true;
  for (const CharPiece& p : kCharPieces)
    if (piece == p.piece) return true;
  return false;
}

// True when every piece the parameter is cut into is in the tables.
bool only_known_pieces(Str parameter) {
  Str piece;
  while (!parameter.empty()) {
    // For /S/Y the pieces checked are /S and /Y, both in the flag table, so that parameter is
    // options, not a path.
    TESTA_CODA(parameter, "/", piece, parameter);
    if (!known_piece(piece)) return false;
  }
  return true;
}

}  // namespace

bool slash_path(const Str& parameter) {
  if (!UNIX_COMMAND_LINE() || parameter.first() != '/' || only_known_pieces(upcase(parameter))) return false;
  Str first, rest;
  TESTA_CODA(parameter, "/", first, rest);
  // Only a first part longer than one character that names an existing directory makes the
  // parameter a path.
  return first.length() > 1 && ISDIR(first);
}

void match_piece(const Str& piece, const Str& typed) {
  if (piece == "/?" || (piece == "--HELP" && UNIX_COMMAND_LINE())) HELP();
  for (const FlagPiece& p : kFlagPieces) {
    if (piece == p.piece) {
      RS.*p.flag = p.value;
      return;
    }
  }
  for (const CharPiece& p : kCharPieces) {
    if (piece == p.piece) {
      RS.*p.setting = p.value;
      return;
    }
  }
  switch (piece.first()) {
    case '/':
      ERR(1);
    case '+':
      // The name follows the "+"; a bare "+" gives an empty name, which is error 1.
      RS.OUTFILE = piece.from(2);
      RS.outfile_typed = typed.from(2);
      if (RS.OUTFILE.empty()) ERR(1);
      return;
    default:
      // A second mask is error 1: a run takes only one mask.
      if (!RS.NOMEFILE.empty()) ERR(1);
      RS.NOMEFILE = piece;
      RS.nomefile_typed = typed;
  }
}

void parameter_loop(const std::vector<Str>& parameters) {
  // Checked before any piece is read, since RS.I holds the parameter number in a byte and 256
  // would wrap to 0.
  if (parameters.size() > 255) fatal("più di 255 parametri");
  for (size_t i = 0; i < parameters.size(); ++i) {
    RS.I = static_cast<uint8_t>(i + 1);
    RS.TESTA = upcase(parameters[i]);
    // Upper-casing keeps every "/" in place: the typed text is cut alike.
    Str typed = CASE_MATTERS() ? parameters[i] : RS.TESTA;
    // With no "/" left, the path is one piece: the mask.
    if (slash_path(parameters[i])) {
      RS.TESTA = BACKSLASHED(RS.TESTA);
      typed = BACKSLASHED(typed);
    }
    while (!RS.TESTA.empty()) {
      TESTA_CODA(RS.TESTA, "/", RS.TESTA, RS.CODA);
      Str typed_piece;
      TESTA_CODA(typed, "/", typed_piece, typed);
      match_piece(RS.TESTA, typed_piece);
      RS.TESTA = RS.CODA;
    }
  }
}

}  // namespace zelmo
