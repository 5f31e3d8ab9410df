// Searches read ahead by threads of their own: the same entries in the same
// order as searches read when made, whatever is announced and never made,
// and nothing left behind.
#include "platform/posix/readahead_posix.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/filesys.h"
#include "platform/posix/resolve_posix.h"
#include "tests/unit/posix/tempdir_posix.h"

namespace zelmo {

namespace {

using Entry = std::pair<std::string, uint32_t>;

// What a search of mask reports, in order; its end code last.
struct Listing {
  std::vector<Entry> entries;
  int end = 0;
  bool operator==(const Listing&) const = default;
};

Listing search(const Str& mask, uint32_t attrmask = 118, SearchDetail detail = SearchDetail::kFull) {
  Listing out;
  SearchRec rec;
  int r = FINDFIRST(mask, attrmask, rec, detail);
  for (; r == 0; r = FINDNEXT(rec)) out.entries.emplace_back(std::string(rec.name.view()), rec.attr);
  FINDCLOSE(rec);
  out.end = r;
  return out;
}

// How many of this process's entries a /proc directory holds.
int count_in(const char* dir) {
  int count = 0;
  DIR* d = opendir(dir);
  while (const dirent* e = readdir(d)) count += e->d_name[0] != '.';
  closedir(d);
  return count;
}

class ReadAhead : public PosixTempDir {
 protected:
  void SetUp() override {
    PosixTempDir::SetUp();
    fds_ = count_in("/proc/self/fd");
    threads_ = count_in("/proc/self/task");
    // Directories of 0 to 29 entries, and one of more than a thread holds
    // for its taker at a time.
    for (int d = 0; d < 30; ++d) {
      std::string dir = "top/d" + std::to_string(d);
      std::filesystem::create_directories(at(dir));
      for (int f = 0; f < d; ++f) {
        std::string file = at(dir + "/f" + std::to_string(f));
        std::ofstream(file) << std::string(f, 'x');
        if (f % 3 == 0) setxattr(file.c_str(), "user.DOSATTRIB", "0x6", 3, 0);
        if (f % 5 == 0) chmod(file.c_str(), 0444);
      }
      if (d % 4 == 0) mkdir(at(dir + "/sub").c_str(), 0755);
      if (d % 7 == 0) symlink("..", at(dir + "/up").c_str());
      masks_.push_back(tool(dir + "/*.*"));
    }
    std::filesystem::create_directories(at("top/big"));
    for (int f = 0; f < 700; ++f) std::ofstream(at("top/big/file" + std::to_string(f)));
    masks_.push_back(tool("top/big/*"));
    ASSERT_EQ(HOLD_TOP(tool("top")), 0);
  }
  void TearDown() override {
    posix::SET_READ_AHEAD_THREADS(posix::kReadAheadThreads, false);
    posix::RELEASE_TOP();
    EXPECT_EQ(count_in("/proc/self/fd"), fds_) << "descriptors left open";
    // A joined thread leaves the process's list of tasks a moment later.
    for (int wait = 0; wait < 100 && count_in("/proc/self/task") != threads_; ++wait) usleep(10000);
    EXPECT_EQ(count_in("/proc/self/task"), threads_) << "threads left running";
    PosixTempDir::TearDown();
  }

  // Every mask searched in order, each announced ahead ones before.
  std::vector<Listing> run(size_t ahead) {
    std::vector<Listing> listings;
    size_t announced = 0;
    for (size_t i = 0; i < masks_.size(); ++i) {
      for (announced = std::max(announced, i + 1); announced < std::min(masks_.size(), i + 1 + ahead);
           ++announced)
        if (!FIND_AHEAD(masks_[announced], 118)) break;
      listings.push_back(search(masks_[i]));
    }
    return listings;
  }

  std::vector<Str> masks_;
  int fds_ = 0;
  int threads_ = 0;
};

}  // namespace

TEST_F(ReadAhead, ReportsWhatASearchMadeThenReports) {
  posix::SET_READ_AHEAD_THREADS(0, false);
  std::vector<Listing> plain = run(0);
  ASSERT_EQ(plain.back().entries.size(), 702u) << "700 files, \".\" and \"..\"";
  for (int threads : {1, 3, posix::kReadAheadThreads}) {
    for (size_t ahead : {size_t(1), size_t(5), size_t(40)}) {
      posix::SET_READ_AHEAD_THREADS(threads, true);
      EXPECT_TRUE(FIND_AHEAD(masks_[0], 118)) << "announcements are taken";
      EXPECT_EQ(run(ahead), plain) << threads << " threads, " << ahead << " ahead";
      posix::STOP_READING_AHEAD();
    }
  }
}

// Reading ahead starts where the searches wait for a disk and stops where
// they no longer do; searches that took long only for want of the
// processor, without blocking, start nothing, and those not probed tell
// nothing.
TEST_F(ReadAhead, StartsWhereSearchesWaitForTheDiskAndStopsWhereTheyDoNot) {
  posix::SET_READ_AHEAD_THREADS(0, true);
  EXPECT_FALSE(FIND_AHEAD(masks_[0], 118)) << "no threads";
  posix::SET_READ_AHEAD_THREADS(posix::kReadAheadThreads, false);
  EXPECT_FALSE(FIND_AHEAD(masks_[0], 118)) << "nothing waited yet";
  using std::chrono::microseconds;
  const int kNotProbed = -1, kDidNotBlock = 0, kBlocked = 1;
  for (int i = 0; i < 30; ++i) posix::NOTE_SEARCH_PACE(microseconds(300), kDidNotBlock);
  EXPECT_FALSE(FIND_AHEAD(masks_[0], 118)) << "slow for want of the processor";
  for (int i = 0; i < 30; ++i) posix::NOTE_SEARCH_PACE(microseconds(300), kNotProbed);
  EXPECT_FALSE(FIND_AHEAD(masks_[0], 118)) << "not probed";
  // 300 microseconds to the first entry, blocked meanwhile: a disk's pace.
  for (int i = 0; i < 30; ++i) posix::NOTE_SEARCH_PACE(microseconds(300), kBlocked);
  ASSERT_TRUE(FIND_AHEAD(masks_[0], 118));
  EXPECT_EQ(search(masks_[0]).end, kNoMoreFiles);
  // 20 microseconds: a cache in memory, whether the thread blocked or not.
  for (int i = 0; i < 100; ++i) {
    posix::NOTE_SEARCH_PACE(microseconds(20), kBlocked);
    posix::NOTE_SEARCH_PACE(microseconds(20), kDidNotBlock);
  }
  EXPECT_FALSE(FIND_AHEAD(masks_[1], 118));
}

TEST_F(ReadAhead, FailuresAreThoseOfASearchMadeThen) {
  ASSERT_EQ(symlink(at("top/d3").c_str(), at("top/link").c_str()), 0);
  std::ofstream(at("top/file"));
  const Str masks[] = {tool("top/gone/*.*"), tool("top/link/*.*"), tool("top/file/*.*"), tool("top/d0/*.*"),
                       tool("top/d5/nothing*")};
  std::vector<Listing> plain;
  posix::SET_READ_AHEAD_THREADS(0, false);
  for (const Str& mask : masks) plain.push_back(search(mask));
  EXPECT_EQ(plain[1].end, kAccessDenied) << "a link below the held top is no directory to search";
  posix::SET_READ_AHEAD_THREADS(2, true);
  for (const Str& mask : masks) EXPECT_TRUE(FIND_AHEAD(mask, 118));
  for (size_t i = 0; i < std::size(masks); ++i) EXPECT_EQ(search(masks[i]), plain[i]) << masks[i].view();
}

// An announced search is taken only by a search of the same mask, attribute
// mask and detail; the ones announced before it and never made are dropped,
// and a search made later reads its directory itself.
TEST_F(ReadAhead, OnlyTheSameSearchTakesAnAnnouncedOne) {
  posix::SET_READ_AHEAD_THREADS(0, false);
  Listing first = search(masks_[1]), second = search(masks_[2]), third = search(masks_[3]);
  Listing scan = search(masks_[4], 55, SearchDetail::kSubdirectories);
  posix::SET_READ_AHEAD_THREADS(2, true);
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(FIND_AHEAD(masks_[i], 118));
  EXPECT_EQ(search(masks_[4], 55, SearchDetail::kSubdirectories), scan) << "another detail";
  EXPECT_EQ(search(masks_[3]), third);
  EXPECT_EQ(search(masks_[1]), first) << "dropped, read when made";
  EXPECT_EQ(search(masks_[2]), second);
}

// A search left before its end, or never made, stops its thread: nothing is
// left waiting, open or running once the reading ahead stops.
TEST_F(ReadAhead, SearchesLeftHalfWayLeaveNothingBehind) {
  posix::SET_READ_AHEAD_THREADS(3, true);
  for (const Str& mask : {masks_.back(), masks_[20], masks_[29], masks_[10]})
    ASSERT_TRUE(FIND_AHEAD(mask, 118));
  SearchRec rec;
  ASSERT_EQ(FINDFIRST(masks_.back(), 118, rec), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(FINDNEXT(rec), 0);
  FINDCLOSE(rec);
  ASSERT_EQ(FINDFIRST(masks_[29], 118, rec), 0);
  posix::STOP_READING_AHEAD();  // as the end of the process does, a search still open
  // What was handed over stays at hand; the rest, if any, is cut short.
  int reported = 1, end = 0;
  while ((end = FINDNEXT(rec)) == 0) ++reported;
  FINDCLOSE(rec);
  EXPECT_TRUE(end == kNoMoreFiles || end == kFailed) << end;
  EXPECT_LE(reported, 31);
  EXPECT_EQ(end == kNoMoreFiles, reported == 31) << reported;
}

// A change of an entry of a search read ahead reads the entry afresh
// through the directory the thread opened.
TEST_F(ReadAhead, AnEntryOfASearchReadAheadCanBeChanged) {
  posix::SET_READ_AHEAD_THREADS(2, true);
  ASSERT_TRUE(FIND_AHEAD(masks_[6], 118));
  SearchRec rec;
  int changed = 0;
  for (int r = FINDFIRST(masks_[6], 118, rec); r == 0; r = FINDNEXT(rec)) {
    if (rec.name == "." || rec.name == ".." || (rec.attr & kDirectory) != 0) continue;
    EXPECT_EQ(SETFATTR_FOUND(rec, (rec.attr | kArchive) & ~uint32_t(kReparsePoint)), 0) << rec.name.view();
    ++changed;
  }
  FINDCLOSE(rec);
  EXPECT_EQ(changed, 6);
  posix::SET_READ_AHEAD_THREADS(0, false);
  for (const auto& [name, attr] : search(masks_[6]).entries) {
    if ((attr & kDirectory) == 0) {
      EXPECT_NE(attr & kArchive, 0u) << name;
    }
  }
}

}  // namespace zelmo
