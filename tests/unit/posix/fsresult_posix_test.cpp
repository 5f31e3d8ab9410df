// The errno values of the POSIX backend, as the services report them.
#include "platform/posix/fsresult_posix.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zelmo {

TEST(FsResultPosix, GivesEachErrnoValueItsKind) {
  const struct {
    int error;
    FsResult result;
  } cases[] = {
      {0, kOk},
      {ENOENT, kNotFound},
      {ENOTDIR, kNotFound},
      {ESTALE, kNotFound},
      {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},
      {EROFS, kAccessDenied},
      {ELOOP, kAccessDenied},
      {EISDIR, kAccessDenied},
      {EBUSY, kInUse},
      {EEXIST, kExists},
      {ENOTEMPTY, kExists},
      {ENAMETOOLONG, kNameTooLong},
      {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},
      {EFBIG, kDiskFull},
      {EBADF, kNotOpen},
      {EIO, kFailed},
      {EINVAL, kFailed},
      // Numbers that other systems give other meanings stay this system's.
      {18, kFailed},  // EXDEV
      {38, kFailed},  // ENOSYS
  };
  for (const auto& c : cases) EXPECT_EQ(posix::FS_RESULT(c.error), c.result) << "errno " << c.error;
}

}  // namespace zelmo
