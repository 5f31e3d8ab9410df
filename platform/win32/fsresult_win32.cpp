/*
 * Folds a GetLastError code into the few results the file-system services tell apart. Codes that
 * differ only in how a name, path or drive failed share kNotFound, and any code not listed becomes
 * kFailed.
 */
#include "platform/win32/fsresult_win32.h"

namespace zelmo {

FsResult FS_RESULT(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return kOk;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return kNotFound;
    case ERROR_NO_MORE_FILES:
      return kNoMoreFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANT_ACCESS_FILE:
      return kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kInUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kExists;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return kNameTooLong;
    // Callers that read by offset treat this code as no more bytes instead of passing it on.
    case ERROR_HANDLE_EOF:
      return kEndOfFile;
    case ERROR_INVALID_HANDLE:
      return kNotOpen;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kDiskFull;
    default:
      return kFailed;
  }
}

}  // namespace zelmo
