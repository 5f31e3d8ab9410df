// What a directory search read of the entry it reported last, for a change
// of that entry made while the search is open (SETFATTR_FOUND).
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/filesys.h"
#include "platform/posix/entryword_posix.h"
#include "platform/posix/nativeword.h"

namespace zelmo::posix {

struct FoundEntry {
  int dirfd = -1;    // the search's directory, open while the search is
  std::string name;  // the entry's name in it
  // Whether st, store and stored hold what the search read: false for "."
  // and "..", which a search reports without reading them.
  bool read = false;
  struct stat st = {};  // read without following a link
  Store store = Store::kNone;
  StoredValue stored;  // user.DOSATTRIB as read, where store is kSamba
};

// The entry that the open search rec reported last; nullptr when it has
// reported none or is closed.
const FoundEntry* FOUND_ENTRY(const SearchRec& rec);

}  // namespace zelmo::posix
