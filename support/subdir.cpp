#include "support/subdir.h"

#include <cstdint>

#include "platform/filesys.h"
#include "support/listahead.h"
#include "support/names.h"
#include "support/paths.h"
#include "support/strings.h"

namespace zelmo {

namespace {

// Only subdirectories are listed.
constexpr SearchDetail kDetail = SearchDetail::kSubdirectories;

// The mask that scans directory: every entry in it; empty where it does not
// fit in a string, as a cut mask would search another directory.
Str scan_mask(const Str& directory) {
  Str prefix = directory_prefix(directory);
  return prefix.length() + 3 > Str::kMax ? Str() : prefix + "*.*";
}

// The queue of directories still to scan lives in the file itself: records
// are appended at its end and read back from its start.
class ListWriter {
 public:
  ListWriter(RecordFile& file, SubdirOutcome& outcome) : file_(file), outcome_(outcome) {}

  int64_t records() const { return records_; }

  // Appends every directory found in directory, whose records begin with
  // listed_as (the same directory, spelled as the report writes it); false
  // when a write fails.
  bool scan(const Str& directory, const Str& listed_as) {
    Str mask = scan_mask(directory);
    if (mask.empty()) {
      ++outcome_.too_long;  // the start directory itself is too long to search
      return true;
    }
    Str record_prefix = directory_prefix(listed_as);
    SearchRec entry;
    bool written = true;
    for (int found = FINDFIRST(mask, kEveryEntryOfTheScan, entry, kDetail); found == 0 && written;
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
};

}  // namespace

uint8_t SUBDIR(const Str& directory, const Str& listed_as, RecordFile& list_file, SubdirOutcome& outcome,
               bool (*stop_asked)()) {
  // Every record was written here and begins with listed_as: the directory
  // it names, as the file system is asked for it.
  auto directory_of = [&](const Str& record) { return directory + record.from(listed_as.length() + 1); };
  auto announce = [&](const Str& record) {
    Str mask = scan_mask(directory_of(FREECHAR(Str("\0", 1), record)));
    return mask.empty() || FIND_AHEAD(mask, kEveryEntryOfTheScan, kDetail);
  };
  ListWriter list(list_file, outcome);
  ListAhead ahead;
  if (!list.scan(directory, listed_as)) return kSubdirFileError;
  for (int64_t n = 0;; ++n) {
    if (stop_asked()) return kSubdirEscape;
    if (n >= list.records()) return list_file.flush() != 0 ? kSubdirFileError : kSubdirDone;
    ahead.before(n, list.records(), list_file, announce);
    Str record;
    if (list_file.read(n, record) != 0) return kSubdirFileError;
    record = FREECHAR(Str("\0", 1), record);
    if (!list.scan(directory_of(record), record)) return kSubdirFileError;
  }
}

}  // namespace zelmo
