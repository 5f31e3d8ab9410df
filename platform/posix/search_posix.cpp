// Directory search: a directory read by DirRead. What the search read of the
// entry it reported last stays at hand for a change of that entry
// (SETFATTR_FOUND).
#include <cerrno>
#include <memory>

#include "platform/filesys.h"
#include "platform/posix/dirread_posix.h"
#include "platform/posix/found_posix.h"
#include "platform/posix/resolve_posix.h"

namespace zelmo {

struct SearchState {
  posix::DirRead read;
  int lent = -1;  // the directory lent out

  ~SearchState() {
    if (lent >= 0) posix::TAKE_BACK_DIR(lent);
  }
};

namespace posix {

const FoundEntry* FOUND_ENTRY(const SearchRec& rec) {
  if (rec.state == nullptr) return nullptr;
  const FoundEntry& found = rec.state->read.found();
  return found.dirfd >= 0 && !found.name.empty() ? &found : nullptr;
}

}  // namespace posix

int FINDFIRST(const Str& mask, uint32_t attrmask, SearchRec& rec, SearchDetail detail) {
  FINDCLOSE(rec);
  posix::ToolPath path;
  // A mask must end with a name: "DIR\" searches for nothing, as on Windows.
  if (mask.ends_with('\\') || mask.ends_with('/')) return ENOENT;
  if (!posix::PARSE_TOOL_PATH(mask, path) || path.parts.empty()) return ENOENT;
  auto* s = new SearchState;
  rec.state = s;
  int error = s->read.open(path, attrmask, detail);
  if (error == 0 && s->read.pattern_has_wildcards()) {
    // A change of an entry this search reports reaches it through the same
    // directory, whatever happens to the directory's path meanwhile.
    posix::LEND_DIR(path, path.parts.size() - 1, s->read.fd(), s->read.linux_path());
    s->lent = s->read.fd();
  }
  if (error == 0) error = s->read.first(rec);
  if (error != 0) FINDCLOSE(rec);
  return error;
}

int FINDNEXT(SearchRec& rec) {
  if (rec.state == nullptr) return kNoMoreFiles;
  return rec.state->read.next(rec);
}

void FINDCLOSE(SearchRec& rec) {
  delete rec.state;
  rec.state = nullptr;
}

}  // namespace zelmo
