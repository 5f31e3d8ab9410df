// The reading of one directory for a search: its entries that match the
// search's pattern and attribute mask, in the order the directory gives
// them. The directory is read in large blocks straight from the kernel and
// its names are matched before anything else is read. An entry that matches
// costs one fstatat and the read of its store (kFull: one getxattrat, or an
// open, an ioctl and a close on FAT; the store itself is known per device),
// or nothing beyond the directory read where the directory tells its type
// (a tree scan, kSubdirectories), which does not even read a directory whose
// link count tells it holds no subdirectory.
// "." and ".." cost nothing: no caller shows what they hold, so they are
// reported as bare directories.
//
// A reading touches nothing but its own state and the kernel: the threads
// that read ahead run it as the main thread does.
#pragma once

#include <dirent.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/filesys.h"
#include "platform/posix/found_posix.h"
#include "platform/posix/resolve_posix.h"

namespace zelmo::posix {

// Bytes of directory entries per read: a search of the main thread's, and
// one of a thread that reads ahead, of which several read at once.
inline constexpr size_t kReadSize = 32 * 1024;
inline constexpr size_t kAheadReadSize = 8 * 1024;

class DirRead {
 public:
  explicit DirRead(size_t read_size = kReadSize) : read_size_(read_size) {}
  DirRead(const DirRead&) = delete;
  DirRead& operator=(const DirRead&) = delete;
  ~DirRead();

  // Opens the directory of the first parts of path, all but the last, which
  // is the pattern. 0 or the result of the opening. With probe, whether the
  // thread blocked until the first entry is read too (a system call more
  // before and after).
  // REQUIRES: path.parts is not empty.
  int open(const ToolPath& path, uint32_t attrmask, SearchDetail detail, bool probe = false);
  // The directory open, or -1 where a tree scan did not need to open it.
  int fd() const { return fd_; }
  const std::string& linux_path() const { return dir_path_; }
  bool pattern_has_wildcards() const;

  // The first entry, then each next one: 0 with rec's name and attr set
  // (rec.state is left alone), kNoMoreFiles at the end, or the result of a
  // read that failed. found() then tells what was read of it.
  int first(SearchRec& rec);
  int next(SearchRec& rec);
  const FoundEntry& found() const { return found_; }

  // How fast the disk answered this reading, once first has returned: the
  // time from open to the first entry (the directory found, its first block
  // and its first entry read), and whether the thread blocked meanwhile (1)
  // or not (0); -1 where that was not probed.
  std::chrono::nanoseconds first_time() const { return first_time_; }
  int blocked() const { return blocked_; }

 private:
  bool scanned_word(const char* name, unsigned char known, uint32_t& word);
  bool full_word(const char* name, uint32_t& word);
  bool report(const char* name, unsigned char known, SearchRec& rec);
  bool read_block(int& error);
  const dirent64* read_entry(int& error);
  int open_for_scan(const ToolPath& path);
  int first_of_name(SearchRec& rec);
  int first_of_pattern(SearchRec& rec);
  bool passes(uint32_t word) const;

  size_t read_size_;
  int fd_ = -1;             // -1 also for a directory a scan need not open
  bool leaf_ = false;       // a directory a scan need not open: nothing to report
  bool below_top_ = false;  // a directory below the held top, not the top itself
  bool more_ = false;       // entries still to read from the directory
  std::unique_ptr<char[]> block_;
  size_t block_used_ = 0;
  size_t block_next_ = 0;
  std::string dir_path_;
  std::string pattern_;
  uint32_t attrmask_ = 0;
  SearchDetail detail_ = SearchDetail::kFull;
  int dots_left_ = 0;  // "." and ".." still to report, ahead of the rest
  FoundEntry found_;
  std::chrono::steady_clock::time_point start_;
  long switches_before_ = -1;
  std::chrono::nanoseconds first_time_{0};
  int blocked_ = -1;
  int read_error_ = 0;  // of the read that ended the directory
};

}  // namespace zelmo::posix
