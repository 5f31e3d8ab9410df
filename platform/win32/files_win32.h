// What the Win32 backend files share about open files.
#pragma once

namespace zelmo {

// Closes every file that FILE_OPEN opened and FILE_CLOSE has not closed yet.
// An open file is held for exclusive use, so the end of the process must
// close it before it can delete it. Safe from the interrupt handler's thread.
void CLOSE_OPEN_FILES();

}  // namespace zelmo
