// Directories that a tree scan need not read: those whose link count says
// they hold no subdirectory.
#pragma once

#include <sys/stat.h>

namespace zelmo::posix {

// Whether the file systems of this magic number (fstatfs's f_type) count a
// directory's subdirectories in its link count, two plus one for each: ext2
// to ext4, XFS and tmpfs. Others give 1, or a count that means nothing.
bool LINKS_COUNT_SUBDIRECTORIES(unsigned long magic);

// Whether the directory open as fd, whose status st was read through fd,
// surely holds no subdirectory: its link count is 2 on a file system that
// counts them. The file system's kind is asked once per device.
bool HOLDS_NO_SUBDIRECTORY(int fd, const struct stat& st);

// The same for a directory of status st that is not open: false where its
// device was not asked about yet.
bool KNOWN_TO_HOLD_NO_SUBDIRECTORY(const struct stat& st);

}  // namespace zelmo::posix
