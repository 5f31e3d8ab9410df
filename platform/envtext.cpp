/*
 * Matches one environment entry against a name, case folded, giving the text after its first "="
 * as value.
 */
#include "platform/envtext.h"

namespace zelmo {

bool ENV_ENTRY_IS(const char* entry, const Str& name, Str& value) {
  if (name.empty()) return false;
  Str text(entry);  // keeps the first 255 bytes
  int equals = text.pos('=');
  if (equals == 0 || upcase(text.left(equals - 1)) != upcase(name)) return false;
  value = text.from(equals + 1);
  return true;
}

}  // namespace zelmo
