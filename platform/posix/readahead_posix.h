// Reading ahead. The searches a caller announces (FIND_AHEAD) are read by a
// few threads of their own, so that on a disk that is not in memory several
// requests are in flight while the main thread reports what came before.
// The threads only read, through DirRead as a search of the main thread
// does: they open a directory beneath the held top (or as typed), read its
// entries and what each holds. Every report, question and change stays on
// the main thread, which takes an announced search over when it makes it and
// gets its entries in the order the directory gave them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/filesys.h"

namespace zelmo::posix {

// One announced search, shared by the thread that reads it and the search
// that takes it over.
class AheadSearch;

// Announces a search of mask with attrmask and detail; false when as many
// searches are announced and not yet taken as the read-ahead holds, and
// while the disk answers fast: on a cache in memory the threads would only
// share out system calls at a cost higher than the calls.
bool ANNOUNCE_SEARCH(const Str& mask, uint32_t attrmask, SearchDetail detail);

// Tells how long a search made now took to its first entry and whether its
// thread blocked meanwhile (DirRead's first_time and blocked; -1: not
// probed, which tells nothing): the measure of how fast the disk answers. A
// search that took long without blocking only waited for the processor.
void NOTE_SEARCH_PACE(std::chrono::nanoseconds first_time, int blocked);

// The announced search of mask, attrmask and detail, taken out of the
// read-ahead by the search that makes it now; the searches announced before
// it, never made, are dropped. Empty when it was not announced, or when no
// thread had begun it yet: the caller then reads the directory itself.
std::shared_ptr<AheadSearch> TAKE_AHEAD(const Str& mask, uint32_t attrmask, SearchDetail detail);

// The next entry of a taken search, waiting for its thread when that has not
// read so far yet: 0 with rec's name and attr set, or what the search ended
// with (the result of opening or reading its directory, or kNoMoreFiles).
int AHEAD_NEXT(AheadSearch& search, SearchRec& rec);

// The directory of a taken search, open until the search is released; -1
// before AHEAD_NEXT has reported an entry.
int AHEAD_DIRECTORY(const AheadSearch& search);
// Its Linux path, from the same moment on.
const std::string& AHEAD_LINUX_PATH(const AheadSearch& search);

// Stops the reading of a taken search that is not needed any more.
void AHEAD_END(AheadSearch& search);

// Drops every announced search: after a change of current directory, a
// mask may name another directory than it did.
void DROP_READ_AHEAD();

// Drops every announced search and stops and joins the threads, which start
// again at the next announcement; for the end of the process and a change
// of held top. A search taken over and still open keeps what was handed
// over to it, and then ends with ECANCELED.
void STOP_READING_AHEAD();

// How many threads read ahead: enough requests in flight for a disk or a
// share to answer several at once.
constexpr int kReadAheadThreads = 8;

// How many threads read ahead (0: none; the announcements are then
// refused), and whether they do whatever the disk's pace, which is measured
// afresh from then on; for the tests, which run each search both ways.
void SET_READ_AHEAD_THREADS(int count, bool always);

}  // namespace zelmo::posix
