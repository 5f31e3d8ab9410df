// Directories a tree scan need not read.
#include "platform/posix/leafdir_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/unit/posix/tempdir_posix.h"

namespace zelmo {

namespace {

using LeafDir = PosixTempDir;

}  // namespace

TEST(LinkCounts, OnlyFileSystemsKnownToCountSubdirectoriesAreTrusted) {
  const struct {
    unsigned long magic;
    bool counts;
  } cases[] = {
      {0xEF53, true},       // ext2, ext3, ext4
      {0x58465342, true},   // XFS
      {0x01021994, true},   // tmpfs
      {0x9123683E, false},  // btrfs: 1 for every directory
      {0x4d44, false},      // FAT
      {0x65735546, false},  // FUSE
      {0xFE534D42, false},  // SMB 2 and 3
      {0x6969, false},      // NFS
      {0x794c7630, false},  // overlayfs
      {0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(posix::LINKS_COUNT_SUBDIRECTORIES(c.magic), c.counts) << std::hex << c.magic;
}

// On the file system of the temporary directory: a directory without
// subdirectories counts as one only where that file system's counts are
// trusted; one with a subdirectory, a file or a link in it never.
TEST_F(LeafDir, ADirectoryWithoutSubdirectoriesIsKnownByItsLinkCount) {
  for (const char* dir : {"leaf", "leaf_with_file", "parent", "parent/child", "with_link"})
    mkdir(at(dir).c_str(), 0755);
  std::ofstream(at("leaf_with_file/f"));
  symlink(at("parent").c_str(), at("with_link/to_parent").c_str());
  struct statfs fs;
  ASSERT_EQ(statfs(root_.c_str(), &fs), 0);
  bool trusted = posix::LINKS_COUNT_SUBDIRECTORIES(static_cast<unsigned long>(fs.f_type));
  const struct {
    const char* dir;
    bool leaf;
  } cases[] = {{"leaf", true},
               {"leaf_with_file", true},
               {"with_link", true},
               {"parent", false},
               {"parent/child", true}};
  for (const auto& c : cases) {
    int fd = open(at(c.dir).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0) << c.dir;
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(posix::HOLDS_NO_SUBDIRECTORY(fd, st), c.leaf && trusted) << c.dir;
    close(fd);
  }
}

}  // namespace zelmo
