// Reading and setting the attribute word of a named entry, and of the entry
// an open search reported.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/filesys.h"
#include "platform/posix/attrstore_posix.h"
#include "platform/posix/dosattrib.h"
#include "platform/posix/entryword_posix.h"
#include "platform/posix/found_posix.h"
#include "platform/posix/fsresult_posix.h"
#include "platform/posix/nativestore_posix.h"
#include "platform/posix/resolve_posix.h"
#include "platform/posix/storechoice_posix.h"

namespace zelmo {

using posix::OpenDir;

namespace {

// Stores attr on entry name of directory dirfd, whose status st was just read
// without following a link; from stored where the search read the value, else
// reading it first.
int store_entry(int dirfd, const std::string& name, const struct stat& st, uint32_t attr,
                const posix::StoredValue* stored) {
  posix::Store store = posix::ENTRY_STORE(dirfd, name.c_str(), st);
  if (store != posix::Store::kSamba) return posix::STORE_NATIVE_WORD(store, dirfd, name, st, attr);
  // Most changes touch the value alone and need no descriptor of the entry.
  int done = stored != nullptr ? posix::STORE_READ_WORD_AT(dirfd, name, st, *stored, attr)
                               : posix::STORE_WORD_AT(dirfd, name, st, attr);
  if (done != posix::kNeedsTarget) return done;
  posix::Target target;
  if (int error = target.open(dirfd, name, st)) return error;
  return posix::STORE_WORD(target, attr, posix::IS_DOT_NAME(name));
}

}  // namespace

int GETFATTR(const Str& name, uint32_t& attr) {
  attr = 0;
  OpenDir dir;
  std::string entry;
  struct stat st;
  if (int error = posix::LOCATE(name, dir, entry, &st)) return posix::FS_RESULT(error);
  posix::Store store = posix::ENTRY_STORE(dir.fd(), entry.c_str(), st);
  attr = posix::ENTRY_WORD(dir.fd(), entry.c_str(), dir.path(), st, store);
  return 0;
}

int SETFATTR(const Str& name, uint32_t attr) {
  OpenDir dir;
  std::string entry;
  struct stat st;
  if (int error = posix::LOCATE(name, dir, entry, &st)) return posix::FS_RESULT(error);
  return posix::FS_RESULT(store_entry(dir.fd(), entry, st, attr, nullptr));
}

int SETFATTR_FOUND(const SearchRec& rec, uint32_t attr) {
  const posix::FoundEntry* found = posix::FOUND_ENTRY(rec);
  if (found == nullptr) return kNotOpen;
  if (found->read) {
    bool samba = found->store == posix::Store::kSamba;
    return posix::FS_RESULT(
        store_entry(found->dirfd, found->name, found->st, attr, samba ? &found->stored : nullptr));
  }
  struct stat st;
  if (fstatat(found->dirfd, found->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return posix::FS_RESULT(errno);
  return posix::FS_RESULT(store_entry(found->dirfd, found->name, st, attr, nullptr));
}

}  // namespace zelmo
