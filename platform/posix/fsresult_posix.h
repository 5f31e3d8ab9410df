// The one place where the POSIX backend's error numbers become the results
// of the file-system services.
#pragma once

#include "platform/fsresult.h"

namespace zelmo::posix {

// The result for an errno value: kOk for 0, kFailed for a number of no kind
// the services tell apart.
FsResult FS_RESULT(int error);

}  // namespace zelmo::posix
