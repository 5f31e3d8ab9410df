// The one place where the Win32 backend's error codes become the results of
// the file-system services.
#pragma once

#include "platform/fsresult.h"
#include "platform/win32/system_win32.h"

namespace zelmo {

// The result for a code of GetLastError: kOk for 0, kFailed for a code of no
// kind the services tell apart.
FsResult FS_RESULT(DWORD error);

}  // namespace zelmo
