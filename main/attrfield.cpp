/*
 * Turns an attribute byte into an eight-character field with one fixed column each for D, A, R, H
 * and S; archive plus read-only gives " [ AR  ]".
 */
#include "main/attrfield.h"

#include "platform/filesys.h"

namespace zelmo {

Str ATTRIBUTI(uint8_t attributes) {
  struct Flag {
    uint8_t bit;
    char letter;
  };
  static constexpr Flag kFlags[] = {
      {kDirectory, 'D'}, {kArchive, 'A'}, {kReadOnly, 'R'}, {kHidden, 'H'}, {kSystem, 'S'},
  };
  char field[] = " [     ]";
  char* position = field + 2;
  for (const Flag& f : kFlags) *position++ = (attributes & f.bit) ? f.letter : ' ';
  return Str(field, sizeof field - 1);
}

}  // namespace zelmo
