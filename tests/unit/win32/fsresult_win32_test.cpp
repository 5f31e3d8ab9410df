// The error codes of the Win32 backend, as the services report them.
#include "platform/win32/fsresult_win32.h"

#include <gtest/gtest.h>

namespace zelmo {

// FS_RESULT folds Win32 error codes into a few kinds. A missing file, a missing path, an invalid
// name and a name that is not a directory all read as kNotFound. Both disk-full codes read as
// kDiskFull, and the general-failure and out-of-memory codes both fall to kFailed.
TEST(FsResultWin32, GivesEachErrorCodeItsKind) {
  const struct {
    DWORD error;
    FsResult result;
  } cases[] = {
      {ERROR_SUCCESS, kOk},
      {ERROR_FILE_NOT_FOUND, kNotFound},
      {ERROR_PATH_NOT_FOUND, kNotFound},
      {ERROR_INVALID_NAME, kNotFound},
      {ERROR_DIRECTORY, kNotFound},
      {ERROR_NO_MORE_FILES, kNoMoreFiles},
      {ERROR_ACCESS_DENIED, kAccessDenied},
      {ERROR_WRITE_PROTECT, kAccessDenied},
      {ERROR_CANT_ACCESS_FILE, kAccessDenied},
      {ERROR_SHARING_VIOLATION, kInUse},
      {ERROR_LOCK_VIOLATION, kInUse},
      {ERROR_FILE_EXISTS, kExists},
      {ERROR_ALREADY_EXISTS, kExists},
      {ERROR_FILENAME_EXCED_RANGE, kNameTooLong},
      {ERROR_HANDLE_EOF, kEndOfFile},
      {ERROR_INVALID_HANDLE, kNotOpen},
      {ERROR_HANDLE_DISK_FULL, kDiskFull},
      {ERROR_DISK_FULL, kDiskFull},
      {ERROR_GEN_FAILURE, kFailed},
      {ERROR_NOT_ENOUGH_MEMORY, kFailed},
  };
  for (const auto& c : cases) EXPECT_EQ(FS_RESULT(c.error), c.result) << "error " << c.error;
}

}  // namespace zelmo
