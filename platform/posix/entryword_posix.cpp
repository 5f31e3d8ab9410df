#include "platform/posix/entryword_posix.h"

#include <fcntl.h>
#include <sys/xattr.h>

#include "platform/filesys.h"
#include "platform/posix/nativestore_posix.h"
#include "platform/posix/xattrat_posix.h"

namespace zelmo::posix {

const std::string& ENTRY_PATH(const std::string& dir_path, const char* name) {
  // Kept by each thread: a kernel without the calls through a directory
  // needs a path for every entry.
  thread_local std::string path;
  return path.assign(dir_path).append("/").append(name);
}

uint32_t ENTRY_WORD(int dirfd, const char* name, const std::string& dir_path, const struct stat& st,
                    Store store, StoredValue* kept) {
  StoredValue own;
  StoredValue& read = kept != nullptr ? *kept : own;
  read.got = ENOSYS;
  EntryFacts facts;
  facts.regular = S_ISREG(st.st_mode);
  facts.writable = (st.st_mode & 0222) != 0;
  // Hidden for a dot name is what Samba and Wine show; a file system that
  // keeps its own attributes shows only those.
  facts.dot_name = store == Store::kSamba && IS_DOT_NAME(name);
  if (S_ISLNK(st.st_mode)) {
    // A link holds no user values of its own; only its target's type counts.
    struct stat target;
    facts.directory = fstatat(dirfd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    return SHOWN_WORD(facts, DosAttrib()) | kReparsePoint;
  }
  facts.directory = S_ISDIR(st.st_mode);
  // Only regular files and directories hold attributes.
  if (!facts.regular && !facts.directory) return SHOWN_WORD(facts, DosAttrib());
  if (store != Store::kSamba) return NATIVE_ENTRY_WORD(store, dirfd, name, dir_path, st);
  DosAttrib stored;
  read.got = GET_VALUE_AT(dirfd, name, kDosAttribName, read.value);
  if (read.got == 0) {
    stored = DECODE_DOSATTRIB(read.value);
  } else if (read.got == ENOSYS) {
    // Read by path: shown, but never the ground of a write.
    const std::string& full_path = ENTRY_PATH(dir_path, name);
    std::string path_value;
    auto get = [&](void* buffer, size_t size) {
      return lgetxattr(full_path.c_str(), kDosAttribName, buffer, size);
    };
    if (READ_VALUE(get, path_value) == 0) stored = DECODE_DOSATTRIB(path_value);
  }
  return SHOWN_WORD(facts, stored);
}

}  // namespace zelmo::posix
