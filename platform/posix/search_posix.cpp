// Directory search: a directory read now (DirRead), or taken over from the
// read-ahead when the search was announced (FIND_AHEAD). What the search
// read of the entry it reported last stays at hand for a change of that
// entry (SETFATTR_FOUND).
#include <memory>

#include "platform/filesys.h"
#include "platform/posix/dirread_posix.h"
#include "platform/posix/found_posix.h"
#include "platform/posix/readahead_posix.h"
#include "platform/posix/resolve_posix.h"
#include "platform/posix/wildcard_posix.h"

namespace zelmo {

struct SearchState {
  posix::ToolPath path;                       // the mask's parts
  std::unique_ptr<posix::DirRead> read;       // the directory read now
  std::shared_ptr<posix::AheadSearch> ahead;  // or the search read ahead
  posix::FoundEntry ahead_found;              // its entry, named when asked for
  int lent = -1;                              // the directory lent out

  ~SearchState();
};

namespace {

constexpr unsigned kProbed = 4;

// The parts of the last search's mask, whose room the next one takes.
thread_local posix::ToolPath t_spare_path;

}  // namespace

SearchState::~SearchState() {
  if (lent >= 0) posix::TAKE_BACK_DIR(lent);
  if (ahead) posix::AHEAD_END(*ahead);
  if (read) posix::NOTE_SEARCH_PACE(read->first_time(), read->blocked());
  t_spare_path = std::move(path);
}

namespace posix {

const FoundEntry* FOUND_ENTRY(const SearchRec& rec) {
  SearchState* s = rec.state;
  if (s == nullptr) return nullptr;
  if (!s->read) {
    // A search read ahead keeps names and words alone: its entry is named
    // in its directory only when asked for, never for every entry.
    s->ahead_found.dirfd = AHEAD_DIRECTORY(*s->ahead);
    s->ahead_found.name.assign(rec.name.view());
  }
  const FoundEntry& found = s->read ? s->read->found() : s->ahead_found;
  return found.dirfd >= 0 && !found.name.empty() ? &found : nullptr;
}

}  // namespace posix

namespace {

// A change of an entry this search reports reaches it through the same
// directory, whatever happens to the directory's path meanwhile.
void lend(SearchState& s, const posix::ToolPath& path, int fd, const std::string& linux_path) {
  posix::LEND_DIR(path, path.parts.size() - 1, fd, linux_path);
  s.lent = fd;
}

int first_read_ahead(SearchState& s, const posix::ToolPath& path, SearchRec& rec) {
  int error = posix::AHEAD_NEXT(*s.ahead, rec);
  int fd = posix::AHEAD_DIRECTORY(*s.ahead);
  if (error == 0 && fd >= 0 && posix::HAS_WILDCARDS(path.parts.back()))
    lend(s, path, fd, posix::AHEAD_LINUX_PATH(*s.ahead));
  return error;
}

int first_read_now(SearchState& s, const posix::ToolPath& path, uint32_t attrmask, SearchDetail detail,
                   SearchRec& rec) {
  // One search in kProbed tells whether it blocked: two system calls more.
  thread_local unsigned searches = 0;
  s.read = std::make_unique<posix::DirRead>();
  if (int error = s.read->open(path, attrmask, detail, ++searches % kProbed == 0)) return error;
  if (s.read->pattern_has_wildcards() && s.read->fd() >= 0) lend(s, path, s.read->fd(), s.read->linux_path());
  return s.read->first(rec);
}

}  // namespace

int FINDFIRST(const Str& mask, uint32_t attrmask, SearchRec& rec, SearchDetail detail) {
  FINDCLOSE(rec);
  // A mask must end with a name: "DIR\" searches for nothing, as on Windows.
  if (mask.ends_with('\\') || mask.ends_with('/')) return kNotFound;
  auto* s = new SearchState;
  rec.state = s;
  s->path = std::move(t_spare_path);
  // The search keeps its mask's parts: it lends its directory by them.
  const posix::ToolPath& path = s->path;
  int error = kNotFound;
  if (posix::PARSE_TOOL_PATH(mask, s->path) && !path.parts.empty()) {
    s->ahead = posix::TAKE_AHEAD(mask, attrmask, detail);
    error = s->ahead ? first_read_ahead(*s, path, rec) : first_read_now(*s, path, attrmask, detail, rec);
  }
  if (error != 0) FINDCLOSE(rec);
  return error;
}

int FINDNEXT(SearchRec& rec) {
  if (rec.state == nullptr) return kNoMoreFiles;
  SearchState& s = *rec.state;
  return s.read ? s.read->next(rec) : posix::AHEAD_NEXT(*s.ahead, rec);
}

void FINDCLOSE(SearchRec& rec) {
  delete rec.state;
  rec.state = nullptr;
}

bool FIND_AHEAD(const Str& mask, uint32_t attrmask, SearchDetail detail) {
  return posix::ANNOUNCE_SEARCH(mask, attrmask, detail);
}

}  // namespace zelmo
