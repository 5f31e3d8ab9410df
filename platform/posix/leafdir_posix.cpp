/*
 * Judges from a directory's link count whether it surely holds no subdirectory, asking each
 * device's file-system kind through fstatfs once and keeping the answer in one shared table; a
 * directory that is not open can be judged only after its device was asked through an open one.
 */
#include "platform/posix/leafdir_posix.h"

#include <sys/statfs.h>

#include "platform/posix/devicetable_posix.h"

namespace zelmo::posix {

namespace {

constexpr unsigned long kExtMagic = 0xEF53;  // ext2, ext3 and ext4
constexpr unsigned long kXfsMagic = 0x58465342;
constexpr unsigned long kTmpfsMagic = 0x01021994;

// Never destroyed: a thread reading ahead may still ask while the process ends.
DeviceTable<bool>& counting_devices() {
  static auto* table = new DeviceTable<bool>;
  return *table;
}

}  // namespace

bool LINKS_COUNT_SUBDIRECTORIES(unsigned long magic) {
  return magic == kExtMagic || magic == kXfsMagic || magic == kTmpfsMagic;
}

bool HOLDS_NO_SUBDIRECTORY(int fd, const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || st.st_nlink != 2) return false;
  bool counts = false;
  if (!counting_devices().find(st.st_dev, counts)) {
    struct statfs fs;
    // A failed fstatfs answers false and remembers nothing, so the next directory on that device
    // asks again.
    if (fstatfs(fd, &fs) != 0) return false;
    counts = LINKS_COUNT_SUBDIRECTORIES(static_cast<unsigned long>(fs.f_type));
    counting_devices().remember(st.st_dev, counts);
  }
  return counts;
}

bool KNOWN_TO_HOLD_NO_SUBDIRECTORY(const struct stat& st) {
  bool counts = false;
  return S_ISDIR(st.st_mode) && st.st_nlink == 2 && counting_devices().find(st.st_dev, counts) && counts;
}

}  // namespace zelmo::posix
