// Announcing the searches a reader of the subdirectory list will make, a
// little ahead of it, so that the platform may read those directories ahead
// (FIND_AHEAD) while the reader works on the ones before.
#pragma once

#include <algorithm>
#include <cstdint>

#include "support/recordfile.h"
#include "support/str.h"

namespace zelmo {

class ListAhead {
 public:
  // How many records ahead of the reader searches are announced: half the
  // list file's block of records, so that the records read for it mostly
  // come from memory. After the platform took no more, it is asked again so
  // many records later.
  static constexpr int64_t kAheadRecords = 32;
  static constexpr int64_t kRetryRecords = 16;

  // Before record n of the records of list is read back: announces the
  // searches of the records after it, up to kAheadRecords ahead, each once.
  // announce(record), given the record as read (NUL padding included),
  // announces its search and is false when the platform takes no more for
  // now. A record that cannot be read is left to the reader, which reports
  // it.
  template <class Announce>
  void before(int64_t n, int64_t records, RecordFile& list, Announce announce) {
    if (n < retry_) return;
    int64_t end = std::min(records, n + 1 + kAheadRecords);
    for (next_ = std::max(next_, n + 1); next_ < end; ++next_) {
      Str record;
      if (list.read(next_, record) != 0) return;
      if (!announce(record)) {
        retry_ = n + kRetryRecords;
        return;
      }
    }
  }

 private:
  int64_t next_ = 0;   // the first record not yet announced
  int64_t retry_ = 0;  // the record before which none is announced
};

}  // namespace zelmo
