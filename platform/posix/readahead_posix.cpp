#include "platform/posix/readahead_posix.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/dirread_posix.h"
#include "platform/posix/resolve_posix.h"

namespace zelmo::posix {

namespace {

// Searches announced and not yet taken: the directories read ahead.
constexpr size_t kAnnounced = 32;
// Entries a thread reads ahead of the search that takes them, per search:
// with kAnnounced, what bounds the memory read ahead.
constexpr size_t kHeldEntries = 256;
// Entries a thread reads before it hands them over.
constexpr size_t kBatch = 16;
// A cache in memory finds a directory, its first block and its first entry
// in some microseconds; a disk makes the search wait tens of microseconds and
// more for each block it has not read, and the thread blocks meanwhile: a
// search that blocked and took longer than this to its first entry waited.
// Reading ahead starts when this share of the latest searches waited, and
// stops when it falls below the second.
constexpr std::chrono::microseconds kWaited{40};
constexpr double kStartShare = 0.3;
constexpr double kStopShare = 0.1;
// The share follows about so many of the latest searches.
constexpr double kMeasuredSearches = 32;

// How fast the disk answers: the share of the latest searches that waited
// for it, the older ones weighing less and less.
class Pace {
 public:
  // Told of by the threads that read ahead too: an update lost to a race
  // only blurs the measure.
  void note(std::chrono::nanoseconds first_time, int blocked) {
    if (blocked < 0) return;
    bool waited = blocked == 1 && first_time > kWaited;
    double share = share_.load(std::memory_order_relaxed);
    share += ((waited ? 1.0 : 0.0) - share) / kMeasuredSearches;
    share_.store(share, std::memory_order_relaxed);
    if (share > kStartShare) slow_.store(true, std::memory_order_relaxed);
    if (share < kStopShare) slow_.store(false, std::memory_order_relaxed);
  }
  bool slow() const { return slow_.load(std::memory_order_relaxed); }
  void reset() {
    share_.store(0, std::memory_order_relaxed);
    slow_.store(false, std::memory_order_relaxed);
  }

 private:
  std::atomic<double> share_{0};
  std::atomic<bool> slow_{false};
};

struct Entry {
  std::string name;
  uint32_t attr;
};

}  // namespace

class AheadSearch {
 public:
  AheadSearch(const Str& mask, uint32_t attrmask, SearchDetail detail)
      : mask(mask.view()), attrmask(attrmask), detail(detail) {}

  bool is(const Str& m, uint32_t a, SearchDetail d) const {
    return attrmask == a && detail == d && mask == m.view();
  }

  // Fixed at the announcement.
  const std::string mask;
  const uint32_t attrmask;
  const SearchDetail detail;
  // The reading; only its thread touches it, but for its directory, which
  // is fixed before the first entry is handed over.
  DirRead read{kAheadReadSize};

  // Under the pool's lock.
  bool begun = false;     // a thread has taken it up
  bool finished = false;  // its thread is done with it: end holds the outcome
  bool dropped = false;   // nobody will take its entries any more
  int end = 0;
  std::deque<Entry> entries;  // read, not yet taken

  // The taker's own, unlocked: entries moved out of entries at once.
  std::deque<Entry> taken;
};

namespace {

class Pool {
 public:
  bool announce(const Str& mask, uint32_t attrmask, SearchDetail detail) {
    if (threads_wanted_ == 0 || announced_.size() >= kAnnounced || !(pace_.slow() || always_)) return false;
    start_threads();
    if (threads_.empty()) return false;
    auto search = std::make_shared<AheadSearch>(mask, attrmask, detail);
    std::lock_guard<std::mutex> hold(lock_);
    announced_.push_back(std::move(search));
    work_.notify_one();
    return true;
  }

  std::shared_ptr<AheadSearch> take(const Str& mask, uint32_t attrmask, SearchDetail detail) {
    // Only this thread adds and takes searches: an empty queue needs no lock.
    if (announced_.empty()) return nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    size_t at = 0;
    while (at < announced_.size() && !announced_[at]->is(mask, attrmask, detail)) ++at;
    if (at == announced_.size()) return nullptr;
    for (size_t i = 0; i < at; ++i) drop(*announced_[i]);
    std::shared_ptr<AheadSearch> search = std::move(announced_[at]);
    announced_.erase(announced_.begin(), announced_.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    if (search->begun) return search;
    // Not begun: the taker reads it faster itself than by waiting.
    drop(*search);
    return nullptr;
  }

  int next(AheadSearch& search, SearchRec& rec) {
    if (search.taken.empty()) {
      std::unique_lock<std::mutex> hold(lock_);
      arrived_.wait(hold, [&] { return !search.entries.empty() || search.finished; });
      search.taken.swap(search.entries);
      room_.notify_all();
      if (search.taken.empty()) return search.end;
    }
    Entry& entry = search.taken.front();
    rec.name = Str(entry.name);
    rec.attr = entry.attr;
    search.taken.pop_front();
    return 0;
  }

  void end(AheadSearch& search) {
    std::lock_guard<std::mutex> hold(lock_);
    drop(search);
  }

  void drop_all() {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& search : announced_) drop(*search);
    announced_.clear();
  }

  void stop() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      for (auto& search : announced_) drop(*search);
      announced_.clear();
      work_.notify_all();
      room_.notify_all();
    }
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    stopping_ = false;
  }

  void set_threads(int count, bool always) {
    stop();
    threads_wanted_ = count;
    always_ = always;
    pace_.reset();
  }

  void note(std::chrono::nanoseconds first_time, int blocked) { pace_.note(first_time, blocked); }

 private:
  // Under lock_.
  void drop(AheadSearch& search) {
    search.dropped = true;
    search.entries.clear();
    room_.notify_all();
  }

  void start_threads() {
    if (!threads_.empty()) return;
    // Signals go to the main thread alone, as before any thread was started:
    // its handlers work on its state.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      for (int i = 0; i < threads_wanted_; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // The threads started do the work; with none, nothing is announced.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  // The next announced search that no thread has begun; nullptr when stopping.
  std::shared_ptr<AheadSearch> next_to_read() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      if (stopping_) return nullptr;
      for (auto& search : announced_) {
        if (!search->begun) {
          search->begun = true;
          return search;
        }
      }
      work_.wait(hold);
    }
  }

  // Hands entries over; false when the search was dropped meanwhile.
  bool hand_over(AheadSearch& search, std::vector<Entry>& batch) {
    std::unique_lock<std::mutex> hold(lock_);
    room_.wait(hold, [&] { return search.dropped || stopping_ || search.entries.size() < kHeldEntries; });
    if (search.dropped || stopping_) return false;
    bool was_empty = search.entries.empty();
    for (Entry& entry : batch) search.entries.push_back(std::move(entry));
    batch.clear();
    if (was_empty) arrived_.notify_all();
    return true;
  }

  void finish(AheadSearch& search, int end) {
    pace_.note(search.read.first_time(), search.read.blocked());
    std::lock_guard<std::mutex> hold(lock_);
    search.finished = true;
    search.end = end;
    arrived_.notify_all();
  }

  void read(AheadSearch& search) {
    ToolPath path;
    int result = kNotFound;
    SearchRec rec;
    if (PARSE_TOOL_PATH(Str(search.mask), path) && !path.parts.empty()) {
      result = search.read.open(path, search.attrmask, search.detail, true);
      if (result == 0) result = search.read.first(rec);
    }
    std::vector<Entry> batch;
    batch.reserve(kBatch);
    bool handed = true;  // false once given up: dropped, or the threads stop
    while (result == 0 && handed) {
      batch.push_back({std::string(rec.name.view()), rec.attr});
      if (batch.size() == kBatch) handed = hand_over(search, batch);
      if (handed) result = search.read.next(rec);
    }
    if (handed && !batch.empty()) handed = hand_over(search, batch);
    // A taker still waiting gets what was handed over, then the end.
    finish(search, handed ? result : kFailed);
  }

  void work() {
    while (std::shared_ptr<AheadSearch> search = next_to_read()) read(*search);
  }

  int threads_wanted_ = kReadAheadThreads;
  bool always_ = false;  // read ahead whatever the pace (for the tests)
  Pace pace_;
  std::vector<std::thread> threads_;
  std::mutex lock_;
  std::condition_variable work_;     // a search announced, or the end
  std::condition_variable arrived_;  // entries handed over, or a search finished
  std::condition_variable room_;     // entries taken, or a search dropped
  bool stopping_ = false;
  std::deque<std::shared_ptr<AheadSearch>> announced_;
};

// Never destroyed: the threads may still run while the process ends.
Pool& pool() {
  static auto* the_pool = new Pool;
  return *the_pool;
}

}  // namespace

bool ANNOUNCE_SEARCH(const Str& mask, uint32_t attrmask, SearchDetail detail) {
  return pool().announce(mask, attrmask, detail);
}

std::shared_ptr<AheadSearch> TAKE_AHEAD(const Str& mask, uint32_t attrmask, SearchDetail detail) {
  return pool().take(mask, attrmask, detail);
}

int AHEAD_NEXT(AheadSearch& search, SearchRec& rec) { return pool().next(search, rec); }

int AHEAD_DIRECTORY(const AheadSearch& search) { return search.read.fd(); }

const std::string& AHEAD_LINUX_PATH(const AheadSearch& search) { return search.read.linux_path(); }

void AHEAD_END(AheadSearch& search) { pool().end(search); }

void DROP_READ_AHEAD() { pool().drop_all(); }

void STOP_READING_AHEAD() { pool().stop(); }

void SET_READ_AHEAD_THREADS(int count, bool always) { pool().set_threads(count, always); }

void NOTE_SEARCH_PACE(std::chrono::nanoseconds first_time, int blocked) { pool().note(first_time, blocked); }

}  // namespace zelmo::posix
