/*
 * Builds the existence test, the directory test and path creation on the platform's search,
 * attribute and directory calls. NEWDIR moves the current directory while it works and puts the
 * saved one back before each return that follows a move.
 */
#include "support/files.h"

#include "platform/filesys.h"
#include "support/names.h"
#include "support/strings.h"

namespace zelmo {

bool file_exists(const Str& name) {
  if (name.last() == '.' || name.contains('*') || name.contains('?')) return false;
  SearchRec entry;
  bool found = FINDFIRST(name, kEveryFile, entry) == 0;
  FINDCLOSE(entry);
  return found;
}

bool ISDIR(const Str& name) {
  // A doubled backslash past the first byte, or the bare network prefix, is never taken for a
  // directory.
  if (name.pos("\\\\", 2) != 0) return false;
  if (name == "\\\\") return false;
  uint32_t attr = 0;
  if (GETFATTR(name, attr) != 0) return false;
  return (attr & kDirectory) != 0;
}

int16_t NEWDIR(const Str& path) {
  uint8_t invalid = VALIDNAME(path);
  if (invalid > 0) return invalid;
  // A network path would be built as directories below the drive's root.
  if (path.starts_with("\\\\")) return -3;
  Str saved = GETDIR(0);
  Str rest = path;
  // Positions are 1-based: for "C:\A" the drive "C:" is entered first and rest keeps "\A".
  if (rest.length() >= 2 && rest.at(2) == ':') {
    if (CHDIR(rest.left(2)) != 0) {
      CHDIR(saved);
      return -1;
    }
    rest = rest.from(3);
  }
  bool made = false;
  bool first_part = true;
  while (!rest.empty()) {
    Str head, tail;
    TESTA_CODA(rest, "\\", head, tail);
    if (!first_part) head = head.from(2);
    first_part = false;
    if (CHDIR(head) != 0) {
      if (head == "..") {
        CHDIR(saved);
        return -2;
      }
      // A failed MKDIR alone is no error: the CHDIR after it decides whether the part can be
      // entered.
      if (MKDIR(head) == 0) made = true;
      if (CHDIR(head) != 0) {
        CHDIR(saved);
        return -3;
      }
    }
    rest = tail;
  }
  CHDIR(saved);
  return made ? 0 : -4;
}

}  // namespace zelmo
