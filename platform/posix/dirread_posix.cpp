#include "platform/posix/dirread_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/posix/entryword_posix.h"
#include "platform/posix/leafdir_posix.h"
#include "platform/posix/storechoice_posix.h"
#include "platform/posix/wildcard_posix.h"

namespace zelmo::posix {

namespace {

constexpr uint32_t kFiltered = kHidden | kSystem | kDirectory;
constexpr uint32_t kSampled = 4;  // one entry in so many is timed

// A draw of a cheap generator (xorshift), one per thread.
uint32_t draw() {
  thread_local uint32_t state = 0x9E3779B9u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

void fill(SearchRec& rec, const char* name, uint32_t word, int32_t size, int64_t time) {
  rec.name.truncate(0);  // filled in place: no string is built to be copied
  rec.name += name;
  rec.attr = word;
  rec.size = size;
  rec.time = time;
}

// Whether the directory of status self is the root, which has no "." and
// ".." (as a drive's root has none). The root's identity is read once.
bool is_root(const struct stat& self) {
  static struct stat root;
  static bool known = stat("/", &root) == 0;
  return known && self.st_dev == root.st_dev && self.st_ino == root.st_ino;
}

// Adds the time from start on to busy.
class Timed {
 public:
  explicit Timed(std::chrono::nanoseconds& busy) : busy_(busy), start_(std::chrono::steady_clock::now()) {}
  ~Timed() { busy_ += std::chrono::steady_clock::now() - start_; }
  Timed(const Timed&) = delete;
  Timed& operator=(const Timed&) = delete;

 private:
  std::chrono::nanoseconds& busy_;
  std::chrono::steady_clock::time_point start_;
};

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

}  // namespace

DirRead::~DirRead() {
  if (fd_ >= 0) close(fd_);
  give_back(block_);
}

int DirRead::open(const ToolPath& path, uint32_t attrmask, SearchDetail detail) {
  Timed timed(busy_);
  pattern_ = path.parts.back();
  attrmask_ = attrmask;
  // Names and types suffice only where no entry is skipped for Hidden or System.
  bool both = (attrmask & (kHidden | kSystem)) == (kHidden | kSystem);
  detail_ = both ? detail : SearchDetail::kFull;
  if (detail_ == SearchDetail::kSubdirectories) {
    int error = open_for_scan(path);
    if (error != ENOTSUP) return error;
  }
  OpenDir dir;
  if (int error = OPEN_DIR(path, path.parts.size() - 1, dir)) return error;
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

// The word of an entry whose directory told only the type known (DT_*).
bool DirRead::name_and_type(const char* name, unsigned char known, uint32_t& word) {
  struct stat st;
  if (known == DT_UNKNOWN) {
    if (fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    known = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
  }
  word = known == DT_DIR ? uint32_t(kDirectory) : 0u;
  if (known == DT_LNK && detail_ == SearchDetail::kSubdirectories) return false;
  if (known == DT_LNK)
    word = uint32_t(kReparsePoint) |
           (fstatat(fd_, name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? uint32_t(kDirectory) : 0u);
  return true;
}

// The whole word of an entry, and what was read of it kept in found_.
bool DirRead::full_word(const char* name, uint32_t& word, int32_t& size, int64_t& time) {
  if (fstatat(fd_, name, &found_.st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  found_.store = ENTRY_STORE(fd_, name, found_.st);
  word = ENTRY_WORD(fd_, name, dir_path_, found_.st, found_.store, &found_.stored);
  found_.read = true;
  if (S_ISREG(found_.st.st_mode)) size = int32_t(uint32_t(found_.st.st_size));
  time = found_.st.st_mtime;
  return true;
}

// Fills rec with the entry name when it passes the attribute mask; false
// when it does not, or when it vanished since the directory was read.
bool DirRead::report(const char* name, unsigned char known, SearchRec& rec) {
  if (known == DT_DIR && (attrmask_ & kDirectory) == 0) return false;
  if (detail_ == SearchDetail::kSubdirectories && known != DT_DIR && known != DT_UNKNOWN) return false;
  // One entry in kSampled, drawn at random, is timed: reading the clock for
  // every entry would cost more than a cached entry's system calls, and a
  // fixed choice would meet the entries that wait (the first of a
  // directory) never or always.
  if (draw() % kSampled != 0) return read_entry_word(name, known, rec);
  ++timed_entries_;
  Timed timed(busy_);
  return read_entry_word(name, known, rec);
}

bool DirRead::read_entry_word(const char* name, unsigned char known, SearchRec& rec) {
  uint32_t word = 0;
  int32_t size = 0;
  int64_t time = 0;
  found_.read = false;
  if (detail_ == SearchDetail::kFull ? !full_word(name, word, size, time) : !name_and_type(name, known, word))
    return false;
  if (!passes(word)) return false;
  fill(rec, name, word, size, time);
  found_.name.assign(name);
  return true;
}

// The next entry of the directory, or nullptr at its end; error tells a failed read.
const dirent64* DirRead::read_entry(int& error) {
  error = 0;
  if (block_next_ >= block_used_) {
    // The first read is timed: the one that waits for a directory's block.
    auto start =
        block_used_ == 0 ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    ssize_t n;
    do {
      n = getdents64(fd_, block_.get(), read_size_);
    } while (n < 0 && errno == EINTR);
    if (block_used_ == 0) busy_ += std::chrono::steady_clock::now() - start;
    if (n <= 0) {
      if (n < 0) error = errno;
      return nullptr;
    }
    block_used_ = size_t(n);
    block_next_ = 0;
  }
  const auto* e = reinterpret_cast<const dirent64*>(block_.get() + block_next_);
  block_next_ += e->d_reclen;
  return e;
}

int DirRead::next(SearchRec& rec) {
  while (dots_left_ > 0) {
    const char* name = dots_left_-- == 2 ? "." : "..";
    if (NAME_MATCHES(pattern_, name) && passes(kDirectory)) {
      fill(rec, name, kDirectory, 0, 0);
      found_.name.assign(name);
      found_.read = false;
      return 0;
    }
  }
  if (!more_) return kNoMoreFiles;
  int error = 0;
  while (const dirent64* e = read_entry(error)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || !NAME_MATCHES(pattern_, name)) continue;
    if (report(e->d_name, e->d_type, rec)) return 0;
  }
  more_ = false;
  give_back(block_);
  return error != 0 ? error : kNoMoreFiles;
}

// A name without wildcards names one entry, found as any path part is.
int DirRead::first_of_name(SearchRec& rec) {
  std::string found;
  if (int error = FIND_ENTRY(fd_, pattern_, found)) return error;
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
  if (more_) block_ = take_block(read_size_);
  return next(rec);
}

int DirRead::first(SearchRec& rec) {
  if (leaf_) return kNoMoreFiles;
  return pattern_has_wildcards() ? first_of_pattern(rec) : first_of_name(rec);
}

}  // namespace zelmo::posix
