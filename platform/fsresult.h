// The results of the file-system services: 0 for success, else the kind of
// failure. Every backend turns its system's error numbers into these in one
// function, so no caller ever meets a system's own number (those of one
// system mean other things on another). Callers test them as DOSERROR and
// IORESULT, most of them only for 0.
#pragma once

namespace zelmo {

enum FsResult : int {
  kOk = 0,
  kNotFound,      // no file, directory or entry of that name; a path that names nothing
  kNoMoreFiles,   // a search with no (more) entries to give
  kAccessDenied,  // refused: permissions, a read-only medium, a link not to be followed, a directory for a
                  // file
  kInUse,         // held by another opening of the file
  kExists,        // the name is taken
  kNameTooLong,   // a name or path longer than the system or a string takes
  kEndOfFile,     // a read that found no record where one was asked for
  kNotOpen,       // a file that is not open
  kDiskFull,      // no room for what was written
  kFailed,        // any other failure
};

}  // namespace zelmo
