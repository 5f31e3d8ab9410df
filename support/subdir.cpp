#include "support/subdir.h"

#include <algorithm>
#include <cstdint>

#include "platform/filesys.h"
#include "support/names.h"
#include "support/paths.h"
#include "support/strings.h"

namespace zelmo {

namespace {

// Only subdirectories are listed.
constexpr SearchDetail kDetail = SearchDetail::kSubdirectories;
// How many records ahead of the scan the directories are announced for
// reading ahead: half the list file's block of records, so that the records
// read ahead mostly come from memory. After the platform took no more, it is
// asked again so many records later.
constexpr int64_t kAheadRecords = 32;
constexpr int64_t kRetryRecords = 16;

// The queue of directories still to scan lives in the file itself: records
// are appended at its end and read back from its start.
class ListWriter {
 public:
  ListWriter(RecordFile& file, SubdirOutcome& outcome) : file_(file), outcome_(outcome) {}

  int64_t records() const { return records_; }

  // Before record n is read back: announces the scans of the next records,
  // as far as kAheadRecords and the platform take them, so that it may read
  // them ahead; directory and listed_as as for SUBDIR.
  void announce_after(int64_t n, const Str& directory, const Str& listed_as) {
    if (n < retry_) return;
    int64_t end = std::min(records_, n + 1 + kAheadRecords);
    for (announced_ = std::max(announced_, n + 1); announced_ < end; ++announced_) {
      Str record;
      if (file_.read(announced_, record) != 0) return;
      record = FREECHAR(Str("\0", 1), record);
      Str prefix = directory_prefix(directory + record.from(listed_as.length() + 1));
      if (prefix.length() + 3 <= Str::kMax && !FIND_AHEAD(prefix + "*.*", kEveryEntryOfTheScan, kDetail)) {
        retry_ = n + kRetryRecords;
        return;
      }
    }
  }

  // Appends every directory found in directory, whose records begin with
  // listed_as (the same directory, spelled as the report writes it); false
  // when a write fails.
  bool scan(const Str& directory, const Str& listed_as) {
    Str prefix = directory_prefix(directory);
    if (prefix.length() + 3 > Str::kMax) {
      ++outcome_.too_long;  // the start directory itself is too long to search
      return true;
    }
    Str record_prefix = directory_prefix(listed_as);
    SearchRec entry;
    bool written = true;
    for (int found = FINDFIRST(prefix + "*.*", kEveryEntryOfTheScan, entry, kDetail); found == 0 && written;
         found = FINDNEXT(entry)) {
      if (is_subdirectory(entry)) written = append(record_prefix, entry.name);
    }
    FINDCLOSE(entry);
    return written;
  }

 private:
  // A real directory: links to directories are never entered, so no link
  // can lead the scan in a loop or out of the tree.
  static bool is_subdirectory(const SearchRec& entry) {
    return (entry.attr & kDirectory) != 0 && (entry.attr & kReparsePoint) == 0 && !is_dot_entry(entry.name);
  }

  bool append(const Str& prefix, const Str& name) {
    // A listed directory must take its closing "\" and a "*.*" within a
    // string, or its scan and its pass would search a cut path, which names
    // something else: leave it out and count it.
    if (prefix.length() + name.length() + 4 > Str::kMax) {
      ++outcome_.too_long;
      return true;
    }
    if (file_.write(records_, prefix + name) != 0) return false;
    ++records_;
    return true;
  }

  RecordFile& file_;
  SubdirOutcome& outcome_;
  int64_t records_ = 0;
  int64_t announced_ = 0;  // the first record not yet announced
  int64_t retry_ = 0;      // the record before which none is announced
};

}  // namespace

uint8_t SUBDIR(const Str& directory, const Str& listed_as, RecordFile& list_file, SubdirOutcome& outcome,
               bool (*stop_asked)()) {
  ListWriter list(list_file, outcome);
  if (!list.scan(directory, listed_as)) return kSubdirFileError;
  for (int64_t n = 0;; ++n) {
    if (stop_asked()) return kSubdirEscape;
    if (n >= list.records()) return list_file.flush() != 0 ? kSubdirFileError : kSubdirDone;
    list.announce_after(n, directory, listed_as);
    Str record;
    if (list_file.read(n, record) != 0) return kSubdirFileError;
    record = FREECHAR(Str("\0", 1), record);
    // Every record was written here and begins with listed_as.
    if (!list.scan(directory + record.from(listed_as.length() + 1), record)) return kSubdirFileError;
  }
}

}  // namespace zelmo
