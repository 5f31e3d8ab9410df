// The search masks keep the values the program has always searched with.
#include <gtest/gtest.h>

#include "platform/filesys.h"

namespace zelmo {

TEST(SearchMasks, KeepTheirValues) {
  EXPECT_EQ(kEveryEntry, 118u);
  EXPECT_EQ(kEveryEntryOfTheScan, 55u);
  EXPECT_EQ(kEveryFile, 102u);
  // The bits that choose entries are the same in both masks of every entry.
  constexpr uint32_t kChoosing = kHidden | kSystem | kDirectory;
  EXPECT_EQ(kEveryEntry & kChoosing, kEveryEntryOfTheScan & kChoosing);
  EXPECT_EQ(kEveryFile & kChoosing, kHidden | kSystem);
}

}  // namespace zelmo
