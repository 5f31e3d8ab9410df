#include "support/paths.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/filesys.h"

namespace zelmo {

namespace {

// Variables whose values name each other never leave a text free of "%";
// after this many substitutions the text is given up and comes back as it
// was. A text of 255 bytes holds at most 127 pairs, so no real text needs more.
constexpr int kMaxSubstitutions = 255;

// Replaces %NAME% pairs from the start, again and again; stops at the first
// pair whose variable has no value.
Str substituted(Str text) {
  for (int done = 0; done < kMaxSubstitutions; ++done) {
    int open = text.pos('%');
    int close = open == 0 ? 0 : text.pos('%', open + 1);
    if (close == 0) break;
    Str value = GETENV(text.copy(open + 1, close - open - 1));
    if (value.empty()) break;
    text = text.left(open - 1) + value + text.from(close + 1);
  }
  return text;
}

}  // namespace

Str ESPANSIONE(const Str& text, bool full_path) {
  Str result = substituted(text);
  if (result.contains('%')) return text;
  // FEXPAND keeps "\\server\share" whole, so a network path comes back
  // beginning with its "\\" and needs no cutting.
  return full_path ? FEXPAND(result) : result;
}

Str FEXPAND2(const Str& text) { return ESPANSIONE(text, true); }

bool ends_like_directory(const Str& path) {
  return path.ends_with('\\') || (HAS_DRIVES() && path.ends_with(':'));
}

Str directory_prefix(Str directory) {
  if (!directory.empty() && !ends_like_directory(directory)) directory += '\\';
  return directory;
}

Str with_backslash(Str directory) {
  if (!directory.ends_with('\\')) directory += '\\';
  return directory;
}

Str PATHOF(const Str& path) {
  Str dir, name, ext;
  FSPLIT(path, dir, name, ext);
  return dir;
}

Str NAMEOF(const Str& path) {
  Str dir, name, ext;
  FSPLIT(path, dir, name, ext);
  return name + ext;
}

Str TRUNCPATH(const Str& path, uint8_t width) {
  // Only made absolute: the directories in it were read from the disk, and a
  // directory named %HOME% is shown as it is called. What the user typed was
  // expanded once already, when the mask was completed.
  Str full = FEXPAND(path);
  if (full.length() <= width || !full.contains('\\')) return full;
  // text = head \ D1 \ ... \ Dn \ last: D1, D2 and so on give way to "..."
  // one by one until the rest fits, or only head \ ... \ last is left.
  std::string_view text = full.view();
  size_t first = text.find('\\');
  size_t last = text.rfind('\\');
  if (first == last) return full;
  std::string_view head = text.substr(0, first);
  size_t cut = first;  // where what is kept after the "..." begins
  do {
    cut = text.find('\\', cut + 1);
  } while (cut != last && std::min<size_t>(head.size() + 4 + text.size() - cut, Str::kMax) > width);
  Str shortened(head);
  shortened += "\\...";
  shortened.append(text.data() + cut, text.size() - cut);
  return shortened;
}

}  // namespace zelmo
