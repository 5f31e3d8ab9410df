// Path text routines shared by both builds: they only read and rewrite text.
// The one thing a platform adds is its current directories (GETDIR).
#include "platform/pathtext.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filesys.h"

namespace zelmo {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool has_drive(std::string_view path) { return path.size() >= 2 && path[1] == ':' && is_letter(path[0]); }

// A path cut into what stands before its root and what follows.
struct Rooted {
  std::string head;  // "C:", "\\server\share" or ""
  std::string rest;  // the parts, beginning with "\" when they start at the root
};

// A network path keeps "\\server\share" whole as its head; a drive path has
// its drive as head; any other path has none.
Rooted split_head(const std::string& path) {
  size_t head_end = 0;
  if (path.starts_with("\\\\")) {
    size_t server_end = path.find('\\', 2);
    size_t share_end = server_end == std::string::npos ? std::string::npos : path.find('\\', server_end + 1);
    head_end = share_end == std::string::npos ? path.size() : share_end;
  } else if (has_drive(path)) {
    head_end = 2;
  }
  return {path.substr(0, head_end), path.substr(head_end)};
}

// The current directory of the path's drive, cut at its root; false when the
// platform does not know it.
bool directory_for(const std::string& path, DirectoryOf dir_of, Rooted& dir) {
  std::string current(BACKSLASHED(dir_of(0)).view());
  if (has_drive(path) && !(has_drive(current) && upcase(current[0]) == upcase(path[0])))
    current = std::string(BACKSLASHED(dir_of(static_cast<uint8_t>(upcase(path[0]) - 'A' + 1))).view());
  if (current.empty()) return false;
  dir = split_head(current);
  return true;
}

// Resolves "." and ".." and drops empty parts. Above the root ".." stays at
// the root; in a path that stays relative a leading ".." is kept.
std::string resolved(const std::string& parts, bool absolute, bool closing) {
  std::vector<std::string_view> kept;
  std::string_view rest = parts;
  while (!rest.empty()) {
    size_t end = rest.find('\\');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (part.empty() || part == ".") continue;
    if (part == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (part == ".." && absolute) {
      continue;
    } else {
      kept.push_back(part);
    }
  }
  std::string result = absolute ? "\\" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += '\\';
    result += kept[i];
  }
  if (closing && !kept.empty()) result += '\\';
  return result;
}

// Whether a path from "\\" on a platform without drives is what FEXPAND
// makes of it: no "/", no empty part (nor a "\\\\" start), no "." or "..".
bool already_expanded(std::string_view path) {
  if (!path.starts_with('\\') || path.find('/') != std::string_view::npos) return false;
  size_t start = 1;
  while (start < path.size()) {
    size_t end = std::min(path.find('\\', start), path.size());
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

Str BACKSLASHED(Str path) {
  for (int at = path.pos('/'); at != 0; at = path.pos('/', at + 1)) path.set_at(at, '\\');
  return path;
}

void FSPLIT(const Str& path, Str& dir, Str& name, Str& ext) {
  FSPLIT_WITH(path, HAS_DRIVES(), dir, name, ext);
}

void FSPLIT_WITH(const Str& path, bool drives, Str& dir, Str& name, Str& ext) {
  // Asked for every directory of a tree run: no text is copied but the three
  // results, which are built before any is stored (path may be one of them).
  std::string_view rest = path.view();
  Str directory;
  size_t colon = drives ? rest.find(':') : std::string_view::npos;
  if (colon != std::string_view::npos) {
    directory += rest[0] == '/' ? '\\' : rest[0];
    directory += ':';
    rest.remove_prefix(colon + 1);
  }
  size_t last_separator = rest.find_last_of("\\/");
  if (last_separator != std::string_view::npos) {
    directory += BACKSLASHED(Str(rest.substr(0, last_separator + 1)));
    rest.remove_prefix(last_separator + 1);
  }
  size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) dot = rest.size();
  Str stem(rest.substr(0, dot));
  Str extension(rest.substr(dot));
  dir = directory;
  name = stem;
  ext = extension;
}

Str FEXPAND_WITH(const Str& path, DirectoryOf dir_of) {
  // Built in a longer text and cut only at the end, so that ".." parts that
  // stand beyond 255 bytes of the joined path are still resolved.
  std::string text(BACKSLASHED(path).view());
  Rooted rooted = split_head(text);
  bool network = text.starts_with("\\\\");
  bool absolute = rooted.rest.starts_with("\\") || (network && !rooted.rest.empty());
  Rooted current;
  if (!network && !absolute && directory_for(text, dir_of, current)) {
    // A relative start: the parts go below the drive's current directory.
    rooted.rest = current.rest + '\\' + rooted.rest;
    absolute = current.rest.starts_with("\\");
    if (!has_drive(text)) rooted.head = current.head;
  } else if (!network && absolute && !has_drive(text) && directory_for(text, dir_of, current)) {
    // From the root of the current drive (or of the current network share).
    rooted.head = current.head;
  }
  bool closing = text.ends_with('\\');
  std::string result = rooted.head;
  if (!network || absolute) result += resolved(rooted.rest, absolute, closing);
  return Str(result);
}

Str FEXPAND(const Str& path) {
  // Where "\" is the root of every path, a path from it needs no current
  // directory; asking for one would cost a system call for every heading.
  // Such a path read from the disk is mostly expanded already.
  if (!HAS_DRIVES() && (path.starts_with("\\") || path.starts_with("/")))
    return already_expanded(path.view()) ? path : FEXPAND_WITH(path, [](uint8_t) { return Str(); });
  return FEXPAND_WITH(path, GETDIR);
}

}  // namespace zelmo
