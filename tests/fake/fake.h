// The fake platform: a third backend of the platform interface, for tests of
// the engine. A console with keys scripted in and the screen's rows out, a
// file system held in memory (entries with attribute words, searches in the
// order the entries were made, failures injected on any call, a log of every
// change), and a process whose end is an exception the test catches. It
// behaves like Windows (drives, names found in any case) or like Linux (one
// root, names found in the case typed first), as the test chooses.
//
// State is program-wide, as the platform's is; reset() gives a test a fresh
// platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/fsresult.h"

namespace zelmo::fake {

enum class Flavour {
  // Drives (C: is current, at its root), names found whatever their case, a
  // "/" always an option, "WIN 32" on the help screen, new files Archive.
  kWindows,
  // One root "\", names found in the case typed first and else in any case,
  // a parameter may be a /-path, "LINUX 64" on the help screen, new files 0.
  kLinux,
};

// A fresh platform: an empty disk (drive C: on Windows, the root on Linux)
// that is also the current directory, no keys, an empty screen of 80x25, no
// parameters, no environment, no faults and an empty log. Open files and
// searches of the test before are dropped.
void reset(Flavour flavour);

// The end of the process: EXIT_PROCESS throws it with the exit code.
struct Exit {
  int code;
};

// ---- Process

void set_parameters(std::vector<std::string> parameters);
void set_env(const std::string& name, const std::string& value);

// ---- Console

// Keys for the waits of the run (READKEY), one byte each: "s", "\x1b" for Esc.
// A key poll (KEYPRESSED) does not see them.
void keys(std::string_view codes);
// A key without a character: 0, then its extended code (F1 is 59, Delete 83).
void function_key(uint8_t extended);
// Keys typed ahead: seen by a key poll once polls_before polls have found
// nothing, and taken by a poll or a wait.
void type_ahead(std::string_view codes, int polls_before = 0);
// The keys not taken yet.
size_t keys_left();

// Every row written since the start, as the screen showed each row last:
// what scrolled off the top is kept. Trailing blanks stay.
std::vector<std::string> rows();
// How the next con_start ends.
void set_console_start(ConsoleStart result);
// A screen of another size (a window).
void set_screen(int width, int height);
// Every console write after the first count ones fails.
void fail_console_writes_after(int count);

// ---- File system
//
// Paths are written as the platform names them: "C:\DATA\A.TXT" on Windows,
// "\home\ana\a.txt" on Linux.

// Makes a directory or a file (with its missing parent directories, without
// attributes); attributes are the attribute word without the Directory bit.
void add_dir(const std::string& path, uint32_t attributes = 0);
void add_file(const std::string& path, uint32_t attributes = 0, const std::string& content = "");
void set_current_dir(const std::string& path);

bool exists(const std::string& path);
// The attribute word of an entry (Directory included for a directory).
uint32_t attributes(const std::string& path);
std::string content(const std::string& path);

// The services that a fault can hit.
enum class Service {
  kFindFirst,  // name: the directory searched
  kFindNext,   // name: the directory searched
  kGetFattr,
  kSetFattr,  // SETFATTR, and SETFATTR_FOUND of the entry a search reported
  kMkdir,
  kChdir,
  kDeleteFile,
  kHoldTop,
  kCreateNew,
  kOpenOrCreate,
  kTruncate,
  kCloseAndDelete,
  kWrite,
  kRead,
  kWriteAt,
  kReadAt,
  kSeek,
  kSize,
  kClose,
};

// A failure to inject: the call of service whose entry is name (the full
// path of the entry, the file or the searched directory, as the disk spells
// it; "" for any) fails with result, either at the nth such call (from 1)
// or, with nth 0, at every one.
struct Fault {
  Service service;
  std::string name;
  int nth = 0;
  FsResult result = kAccessDenied;
};
void inject(const Fault& fault);

// The disk fills once the file of that name holds that many complete lines:
// a write that would go past them stores what fits and fails as a full disk.
void fill_disk_after_lines(const std::string& path, int lines);

// How often a service was called (for the entry of that name, or for any).
int calls(Service service, const std::string& name = "");

// Every change made to the disk, in order, one line each:
//   SETFATTR <path> <word>   MKDIR <path>   CREATE <path>   DELETE <path>
//   TRUNCATE <path>          WRITE <path> <bytes>
//   SETFATTR_FOUND <path> <word>: a change through the search that reported
//   the entry, from what it read
// Failed calls change nothing and log nothing.
std::vector<std::string> changes();

// Searches started and not ended, files opened and not closed.
int open_searches();
int open_files();

}  // namespace zelmo::fake
