// The file-system services of the fake platform, on the disk in memory.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/filesys.h"
#include "platform/posix/wildcard_posix.h"
#include "support/names.h"
#include "tests/fake/parts_fake.h"

namespace zelmo {

// A search: the names it will report, taken when it starts, in the order of
// the disk; each entry's word is read when the entry is reported.
struct SearchState {
  // The directory searched; each name is looked up in it again when it is reported.
  fake::Node* directory = nullptr;
  // Taken when the search starts: entries made later are not reported, and entries removed since
  // are skipped.
  std::vector<std::string> names;
  size_t next = 0;
  // The caller's mask, checked by passes() against each word as it is reported.
  uint32_t attrmask = 0;
};

namespace fake {

namespace {

// What a handle names; path is the name as spelled when it was opened, used for its faults, its
// log lines and its line limit.
struct OpenFile {
  Node* node = nullptr;
  std::string path;
  // Where FILE_READ and FILE_WRITE go next; the _AT calls leave it alone.
  int64_t position = 0;
};

struct Files {
  std::vector<std::unique_ptr<SearchState>> searches;
  std::map<FileHandle, OpenFile> open;
  // Handles count up from here for each open and are not reused until reset_files.
  FileHandle next_handle = 100;
};

Files& files() {
  static Files f;
  return f;
}

// nullptr for a handle never opened or already closed; callers then return kNotOpen.
OpenFile* open_file(FileHandle handle) {
  auto it = files().open.find(handle);
  return it == files().open.end() ? nullptr : &it->second;
}

// An entry with Hidden, System or Directory is found only when the mask
// holds that bit; a volume label never.
bool passes(uint32_t word, uint32_t attrmask) {
  if (word & kVolumeLabel) return false;
  // A word with kHidden|kArchive fails mask 0 and passes mask kHidden; a plain file passes any
  // mask.
  return (word & (kHidden | kSystem | kDirectory) & ~attrmask) == 0;
}

// "." and ".." are not looked up and get kDirectory alone; other names are found by exact
// spelling, as reported. At the end it returns kNoMoreFiles without closing the search.
int report_next(SearchState& s, SearchRec& rec) {
  while (s.next < s.names.size()) {
    const std::string& name = s.names[s.next++];
    uint32_t word = kDirectory;
    if (!is_dot_entry(Str(name))) {
      Node* node = entry_spelled(s.directory, name);
      if (node == nullptr) continue;  // gone since the search started
      word = node->attributes;
    }
    if (!passes(word, s.attrmask)) continue;
    rec.name = Str(name);
    rec.attr = word;
    return 0;
  }
  return kNoMoreFiles;
}

int open_on(Node* node, const std::string& path, FileHandle& handle) {
  // Counts the open handle, so DELETEFILE and FILE_OPEN_OR_CREATE on this entry give kInUse until
  // it is closed.
  ++node->opened;
  handle = files().next_handle++;
  files().open[handle] = OpenFile{node, path, 0};
  return 0;
}

// Writes bytes at offset, as far as a disk filled after some lines lets it.
int write_into(OpenFile& file, int64_t offset, const void* bytes, size_t count) {
  std::string& content = file.node->content;
  int limit = line_limit(file.path);
  const char* from = static_cast<const char*>(bytes);
  size_t written = 0;
  for (; written < count; ++written) {
    // The "\r\n" pairs of the whole content are counted before each byte. With limit 1 and
    // "a\r\nb" written to an empty file, three bytes go in, the fourth does not, and kDiskFull is
    // returned.
    if (limit >= 0) {
      size_t line_ends = 0;
      for (size_t at = content.find("\r\n"); at != std::string::npos; at = content.find("\r\n", at + 2))
        ++line_ends;
      if (line_ends >= static_cast<size_t>(limit)) break;
    }
    size_t at = static_cast<size_t>(offset) + written;
    if (at < content.size())
      content[at] = from[written];
    else
      content.append(1, from[written]);
  }
  // Logs the bytes actually stored, and logs nothing when none were.
  if (written > 0) log_change("WRITE " + file.path + " " + std::to_string(written));
  return written < count ? kDiskFull : 0;
}

int read_from(const OpenFile& file, int64_t offset, void* bytes, size_t count, size_t& got) {
  const std::string& content = file.node->content;
  size_t at = static_cast<size_t>(offset);
  // An offset at or past the end gives got 0 and still returns 0, which is how the end of a file
  // shows.
  got = at < content.size() ? std::min(count, content.size() - at) : 0;
  if (got > 0) std::memcpy(bytes, content.data() + at, got);
  return 0;
}

}  // namespace

// Drops every search and open handle; the nodes they named are not touched.
void reset_files() { files() = Files(); }

int open_searches() { return static_cast<int>(files().searches.size()); }

int open_files() { return static_cast<int>(files().open.size()); }

}  // namespace fake

using fake::fault_for;
using fake::log_change;
using fake::Node;
using fake::Place;
using fake::Service;

int FINDFIRST(const Str& mask, uint32_t attrmask, SearchRec& rec, SearchDetail) {
  // Ends any search rec already held, so a record reused without FINDCLOSE drops its search first.
  FINDCLOSE(rec);
  Place place = fake::locate(mask);
  Node* directory = place.directory;
  // The fault name is the searched directory as the disk spells it, or the mask as given when no
  // directory is found.
  std::string where = directory != nullptr ? fake::path_of(directory) : std::string(mask.view());
  if (FsResult fault = fault_for(Service::kFindFirst, where)) return fault;
  // parse drops a trailing backslash, so "C:\\DATA\\" would name DATA itself; it is refused here,
  // as are a root (empty name) and a missing directory.
  if (directory == nullptr || place.name.empty() || mask.ends_with('\\')) return kNotFound;
  auto s = std::make_unique<SearchState>();
  s->directory = directory;
  s->attrmask = attrmask;
  // With wildcards, "." and ".." come first except at a root, then entries in creation order;
  // without, only the entry locate found, by the disk's spelling.
  if (posix::HAS_WILDCARDS(place.name)) {
    if (directory->parent != nullptr) {
      for (const char* dot : {".", ".."})
        if (posix::NAME_MATCHES(place.name, dot)) s->names.push_back(dot);
    }
    for (const auto& entry : directory->entries)
      if (posix::NAME_MATCHES(place.name, entry->name)) s->names.push_back(entry->name);
  } else if (place.node != nullptr) {
    s->names.push_back(place.node->name);
  }
  // Neither the search nor rec is touched when nothing matched.
  if (s->names.empty()) return kNotFound;
  rec.state = s.get();
  fake::files().searches.push_back(std::move(s));
  // With mask 0 on "C:\\DATA\\*" holding hidden H and plain P, ".", ".." and H fail passes() and P
  // is reported first.
  int result = fake::report_next(*rec.state, rec);
  // When no name passes the mask, the search is closed at once and kNoMoreFiles is returned.
  if (result != 0) FINDCLOSE(rec);
  return result;
}

int FINDNEXT(SearchRec& rec) {
  // A closed or never-started record gives kNoMoreFiles without counting a call.
  if (rec.state == nullptr) return kNoMoreFiles;
  if (FsResult fault = fault_for(Service::kFindNext, fake::path_of(rec.state->directory))) return fault;
  return fake::report_next(*rec.state, rec);
}

// The state is destroyed by erasing its owner; a record with no search erases nothing.
void FINDCLOSE(SearchRec& rec) {
  auto& searches = fake::files().searches;
  searches.erase(std::remove_if(searches.begin(), searches.end(),
                                [&](const std::unique_ptr<SearchState>& s) { return s.get() == rec.state; }),
                 searches.end());
  rec.state = nullptr;
}

int GETFATTR(const Str& name, uint32_t& attr) {
  // Zeroed first, so every failure leaves 0.
  attr = 0;
  Place place = fake::locate(name);
  if (FsResult fault = fault_for(Service::kGetFattr, fake::spelled(place, name))) return fault;
  if (place.node == nullptr) return kNotFound;
  attr = place.node->attributes;
  return 0;
}

int SETFATTR(const Str& name, uint32_t attr) {
  Place place = fake::locate(name);
  std::string path = fake::spelled(place, name);
  if (FsResult fault = fault_for(Service::kSetFattr, path)) return fault;
  if (place.node == nullptr) return kNotFound;
  fake::set_word(place.node, attr);
  // The log shows the word as given, not as stored: 0 on a directory logs 0 while the entry keeps
  // kDirectory.
  log_change("SETFATTR " + path + " " + std::to_string(attr));
  return 0;
}

// The entry the search reported last, in the directory it searched, by the
// name it reported: what a change from the search's read reaches.
int SETFATTR_FOUND(const SearchRec& rec, uint32_t attr) {
  if (rec.state == nullptr) return kNotOpen;
  std::string name(rec.name.view());
  Node* node = fake::entry_spelled(rec.state->directory, name);
  std::string path = fake::path_of(rec.state->directory, name);
  if (FsResult fault = fault_for(Service::kSetFattr, path)) return fault;
  if (node == nullptr) return kNotFound;
  fake::set_word(node, attr);
  log_change("SETFATTR_FOUND " + path + " " + std::to_string(attr));
  return 0;
}

// Searches are made when asked: the disk in memory never waits.
bool FIND_AHEAD(const Str&, uint32_t, SearchDetail) { return false; }

// Only checks that the path names a directory; nothing is held.
int HOLD_TOP(const Str& top) {
  if (FsResult fault = fault_for(Service::kHoldTop, fake::spelled(fake::locate(top), top))) return fault;
  return fake::directory_at(top) != nullptr ? 0 : kNotFound;
}

bool HELD_TREE_SEALED() { return false; }

// Makes no missing parents; an existing entry of either kind, found by the flavour's case rule,
// gives kExists. An empty path succeeds uncounted.
int MKDIR(const Str& dir) {
  if (dir.empty()) return 0;
  Place place = fake::locate(dir);
  std::string path = fake::spelled(place, dir);
  if (FsResult fault = fault_for(Service::kMkdir, path)) return fault;
  if (place.directory == nullptr || place.name.empty()) return kNotFound;
  if (place.node != nullptr) return kExists;
  fake::make_entry(place.directory, place.name, true, 0);
  log_change("MKDIR " + path);
  return 0;
}

int DELETEFILE(const Str& name) {
  Place place = fake::locate(name);
  std::string path = fake::spelled(place, name);
  if (FsResult fault = fault_for(Service::kDeleteFile, path)) return fault;
  Node* node = place.node;
  if (node == nullptr) return kNotFound;
  // Directories are refused on both flavours, read-only files only on Windows; an open file then
  // gives kInUse.
  if (node->directory || (fake::windows() && (node->attributes & kReadOnly))) return kAccessDenied;
  if (node->opened > 0) return kInUse;
  fake::remove_entry(node);
  log_change("DELETE " + path);
  return 0;
}

// Refuses a name already taken, in the flavour's case rule; the new file is logged, then opened.
int FILE_CREATE_NEW(const Str& name, FileHandle& handle) {
  handle = kNoFile;
  Place place = fake::locate(name);
  std::string path = fake::spelled(place, name);
  if (FsResult fault = fault_for(Service::kCreateNew, path)) return fault;
  if (place.directory == nullptr || place.name.empty()) return kNotFound;
  if (place.node != nullptr) return kExists;
  Node* node = fake::make_entry(place.directory, place.name, false, fake::new_file_attributes());
  log_change("CREATE " + path);
  return fake::open_on(node, path, handle);
}

int FILE_OPEN_OR_CREATE(const Str& name, FileHandle& handle, bool& existed) {
  handle = kNoFile;
  existed = false;
  Place place = fake::locate(name);
  std::string path = fake::spelled(place, name);
  // Set before the fault check, so a caller learns whether the file existed even when the call
  // fails.
  existed = place.node != nullptr && !place.node->directory;
  if (FsResult fault = fault_for(Service::kOpenOrCreate, path)) return fault;
  if (place.directory == nullptr || place.name.empty()) return kNotFound;
  Node* node = place.node;
  if (node != nullptr && node->directory) return kAccessDenied;
  if (node != nullptr && node->opened > 0) return kInUse;
  // Read-only refuses here on both flavours, and only after the in-use check.
  if (node != nullptr && (node->attributes & kReadOnly)) return kAccessDenied;
  if (node == nullptr) {
    node = fake::make_entry(place.directory, place.name, false, fake::new_file_attributes());
    log_change("CREATE " + path);
  }
  return fake::open_on(node, path, handle);
}

int FILE_TRUNCATE(FileHandle handle) {
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kTruncate, file->path)) return fault;
  // The position goes back to 0 with the content, so the next write starts the file again.
  file->node->content.clear();
  file->position = 0;
  log_change("TRUNCATE " + file->path);
  return 0;
}

int FILE_CLOSE_AND_DELETE(FileHandle handle, const Str& name) {
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kCloseAndDelete, file->path)) return fault;
  Node* held = file->node;
  // The handle is closed before the name is checked; its result, a kClose fault included, is what
  // comes back.
  int closed = FILE_CLOSE(handle);
  // Deleted only while the name still names the file that was open.
  if (fake::locate(name).node != held) return closed != 0 ? closed : kNotFound;
  std::string path = fake::path_of(held);
  fake::remove_entry(held);
  log_change("DELETE " + path);
  return closed;
}

int FILE_WRITE(FileHandle handle, const void* bytes, size_t count) {
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kWrite, file->path)) return fault;
  int64_t at = file->position;
  int result = fake::write_into(*file, at, bytes, count);
  // Stops at the end of the content after a short write: 3 of 4 bytes stored from 0 leaves the
  // position at 3.
  file->position =
      static_cast<int64_t>(std::min(file->node->content.size(), static_cast<size_t>(at) + count));
  return result;
}

int FILE_READ(FileHandle handle, void* bytes, size_t count, size_t& got) {
  got = 0;
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kRead, file->path)) return fault;
  int result = fake::read_from(*file, file->position, bytes, count, got);
  file->position += static_cast<int64_t>(got);
  return result;
}

int FILE_SEEK(FileHandle handle, int64_t offset) {
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kSeek, file->path)) return fault;
  // Any offset is taken as it comes.
  file->position = offset;
  return 0;
}

int FILE_SIZE(FileHandle handle, int64_t& size) {
  size = 0;
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kSize, file->path)) return fault;
  size = static_cast<int64_t>(file->node->content.size());
  return 0;
}

int FILE_CLOSE(FileHandle handle) {
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  // The fault is counted and returned, but the handle is closed and the entry released all the
  // same.
  FsResult fault = fault_for(Service::kClose, file->path);
  --file->node->opened;
  fake::files().open.erase(handle);
  return fault;
}

// Writes at offset without moving the handle's position.
int FILE_WRITE_AT(FileHandle handle, int64_t offset, const void* bytes, size_t count) {
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kWriteAt, file->path)) return fault;
  return fake::write_into(*file, offset, bytes, count);
}

// Reads at offset without moving the handle's position.
int FILE_READ_AT(FileHandle handle, int64_t offset, void* bytes, size_t count, size_t& got) {
  got = 0;
  fake::OpenFile* file = fake::open_file(handle);
  if (file == nullptr) return kNotOpen;
  if (FsResult fault = fault_for(Service::kReadAt, file->path)) return fault;
  return fake::read_from(*file, offset, bytes, count, got);
}

}  // namespace zelmo
