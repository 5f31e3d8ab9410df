#include "platform/posix/dirread_posix.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/posix/entryword_posix.h"
#include "platform/posix/fsresult_posix.h"
#include "platform/posix/leafdir_posix.h"
#include "platform/posix/storechoice_posix.h"
#include "platform/posix/wildcard_posix.h"

namespace zelmo::posix {

namespace {

constexpr uint32_t kFiltered = kHidden | kSystem | kDirectory;

void fill(SearchRec& rec, const char* name, uint32_t word) {
  rec.name.truncate(0);  // filled in place: no string is built to be copied
  rec.name += name;
  rec.attr = word;
}

// Whether the directory of status self is the root, which has no "." and
// ".." (as a drive's root has none). The root's identity is read once.
bool is_root(const struct stat& self) {
  static struct stat root;
  static bool known = stat("/", &root) == 0;
  return known && self.st_dev == root.st_dev && self.st_ino == root.st_ino;
}

// A block for directory entries, kept by each thread for its next search:
// a tree's searches follow one another. A thread reads with blocks of one
// size.
thread_local std::unique_ptr<char[]> t_spare_block;

std::unique_ptr<char[]> take_block(size_t size) {
  if (t_spare_block) return std::move(t_spare_block);
  return std::make_unique_for_overwrite<char[]>(size);
}

void give_back(std::unique_ptr<char[]>& block) {
  if (block && !t_spare_block) t_spare_block = std::move(block);
  block.reset();
}

// The switches this thread made because it blocked, waiting for a disk or
// anything else; -1 where they cannot be read.
long voluntary_switches() {
  rusage usage;
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : -1;
}

}  // namespace

DirRead::~DirRead() {
  if (fd_ >= 0) close(fd_);
  give_back(block_);
}

int DirRead::open(const ToolPath& path, uint32_t attrmask, SearchDetail detail, bool probe) {
  start_ = std::chrono::steady_clock::now();
  switches_before_ = probe ? voluntary_switches() : -1;
  pattern_ = path.parts.back();
  attrmask_ = attrmask;
  // Names and types suffice only where no entry is skipped for Hidden or System.
  bool both = (attrmask & (kHidden | kSystem)) == (kHidden | kSystem);
  detail_ = both ? detail : SearchDetail::kFull;
  if (detail_ == SearchDetail::kSubdirectories) {
    int error = open_for_scan(path);
    if (error != ENOTSUP) return FS_RESULT(error);
  }
  OpenDir dir;
  if (int error = OPEN_DIR(path, path.parts.size() - 1, dir)) return FS_RESULT(error);
  below_top_ = STRICTLY_BELOW_TOP(path, path.parts.size() - 1);
  dir_path_ = dir.path();
  fd_ = dir.release();
  found_.dirfd = fd_;
  return 0;
}

// A directory below the held top, for a tree scan: found from its parent,
// and not opened at all where its status tells it holds no subdirectory.
int DirRead::open_for_scan(const ToolPath& path) {
  size_t count = path.parts.size() - 1;
  struct stat st;
  int parent = -1;
  const std::string* parent_path = nullptr;
  if (int error = STAT_BELOW_TOP(path, count, st, parent, parent_path)) return error;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  const std::string& name = path.parts[count - 1];
  dir_path_.assign(*parent_path).append("/").append(name);
  if (KNOWN_TO_HOLD_NO_SUBDIRECTORY(st)) {
    leaf_ = true;
    return 0;
  }
  // O_NOFOLLOW: a link put in its place meanwhile is refused (ELOOP).
  fd_ = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) return errno;
  found_.dirfd = fd_;
  return 0;
}

bool DirRead::pattern_has_wildcards() const { return HAS_WILDCARDS(pattern_); }

bool DirRead::passes(uint32_t word) const { return (word & kFiltered & ~attrmask_) == 0; }

// The word of an entry of a tree scan, whose directory told only its type
// known (DT_*): Directory for a directory; false for any other entry, a
// link to a directory included, which a scan never enters.
bool DirRead::scanned_word(const char* name, unsigned char known, uint32_t& word) {
  if (known == DT_UNKNOWN) {
    struct stat st;
    if (fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    known = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
  }
  word = kDirectory;
  return known == DT_DIR;
}

// The whole word of an entry, and what was read of it kept in found_.
bool DirRead::full_word(const char* name, uint32_t& word) {
  if (fstatat(fd_, name, &found_.st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  found_.store = ENTRY_STORE(fd_, name, found_.st);
  word = ENTRY_WORD(fd_, name, dir_path_, found_.st, found_.store, &found_.stored);
  found_.read = true;
  return true;
}

// Fills rec with the entry name when it passes the attribute mask; false
// when it does not, or when it vanished since the directory was read.
bool DirRead::report(const char* name, unsigned char known, SearchRec& rec) {
  if (known == DT_DIR && (attrmask_ & kDirectory) == 0) return false;
  if (detail_ == SearchDetail::kSubdirectories && known != DT_DIR && known != DT_UNKNOWN) return false;
  uint32_t word = 0;
  found_.read = false;
  if (detail_ == SearchDetail::kFull ? !full_word(name, word) : !scanned_word(name, known, word))
    return false;
  if (!passes(word)) return false;
  fill(rec, name, word);
  found_.name.assign(name);
  return true;
}

// Reads the next block of entries; false at the end of the directory, or
// with error set after a failed read.
bool DirRead::read_block(int& error) {
  ssize_t n;
  do {
    n = getdents64(fd_, block_.get(), read_size_);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    if (n < 0) error = errno;
    return false;
  }
  block_used_ = size_t(n);
  block_next_ = 0;
  return true;
}

// The next entry of the directory, or nullptr at its end; error tells a failed read.
const dirent64* DirRead::read_entry(int& error) {
  error = 0;
  if (block_next_ >= block_used_ && !read_block(error)) return nullptr;
  const auto* e = reinterpret_cast<const dirent64*>(block_.get() + block_next_);
  block_next_ += e->d_reclen;
  return e;
}

int DirRead::next(SearchRec& rec) {
  while (dots_left_ > 0) {
    const char* name = dots_left_-- == 2 ? "." : "..";
    if (NAME_MATCHES(pattern_, name) && passes(kDirectory)) {
      fill(rec, name, kDirectory);
      found_.name.assign(name);
      found_.read = false;
      return 0;
    }
  }
  if (!more_) return read_error_ != 0 ? FS_RESULT(read_error_) : kNoMoreFiles;
  while (const dirent64* e = read_entry(read_error_)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || !NAME_MATCHES(pattern_, name)) continue;
    if (report(e->d_name, e->d_type, rec)) return 0;
  }
  more_ = false;
  give_back(block_);
  return read_error_ != 0 ? FS_RESULT(read_error_) : kNoMoreFiles;
}

// A name without wildcards names one entry, found as any path part is.
int DirRead::first_of_name(SearchRec& rec) {
  std::string found;
  if (int error = FIND_ENTRY(fd_, pattern_, found)) return FS_RESULT(error);
  return report(found.c_str(), DT_UNKNOWN, rec) ? 0 : kNoMoreFiles;
}

int DirRead::first_of_pattern(SearchRec& rec) {
  bool scan = detail_ == SearchDetail::kSubdirectories;
  bool dots = !scan && (NAME_MATCHES(pattern_, ".") || NAME_MATCHES(pattern_, ".."));
  // A directory below the held top was found by its name in another one:
  // it is not the root, and its status is not needed for that.
  struct stat self;
  bool known = (scan || (dots && !below_top_)) && fstat(fd_, &self) == 0;
  dots_left_ = dots && !(known && is_root(self)) ? 2 : 0;
  more_ = !(scan && known && HOLDS_NO_SUBDIRECTORY(fd_, self));
  if (more_) {
    // The directory's first block is read now, ahead of "." and "..": the
    // time to the first entry then tells whether the disk made it wait.
    block_ = take_block(read_size_);
    if (!read_block(read_error_)) {
      more_ = false;
      give_back(block_);
    }
  }
  return next(rec);
}

int DirRead::first(SearchRec& rec) {
  int result = leaf_ ? kNoMoreFiles : pattern_has_wildcards() ? first_of_pattern(rec) : first_of_name(rec);
  first_time_ = std::chrono::steady_clock::now() - start_;
  if (switches_before_ >= 0) {
    long after = voluntary_switches();
    blocked_ = after < 0 ? -1 : after > switches_before_ ? 1 : 0;
  }
  return result;
}

}  // namespace zelmo::posix
