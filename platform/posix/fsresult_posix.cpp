#include "platform/posix/fsresult_posix.h"

#include <cerrno>

namespace zelmo::posix {

FsResult FS_RESULT(int error) {
  switch (error) {
    case 0:
      return kOk;
    case ENOENT:
    case ENOTDIR:
    case ESTALE:  // the name names another file than the one held
      return kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:  // a link that is not followed
    case EISDIR:
      return kAccessDenied;
    case EBUSY:
      return kInUse;
    case EEXIST:
    case ENOTEMPTY:
      return kExists;
    case ENAMETOOLONG:
      return kNameTooLong;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EBADF:
      return kNotOpen;
    default:
      return kFailed;
  }
}

}  // namespace zelmo::posix
