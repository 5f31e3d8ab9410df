// A change of the entry an open search reported, from what the search read
// of it (SETFATTR_FOUND).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/filesys.h"
#include "tests/unit/posix/tempdir_posix.h"

namespace zelmo {

namespace {

// Samba 4.17's record for +rhsa, with a creation time; and a version 4 one.
const std::string kV5("\0\0\5\0\5\0\0\0\x11\0\0\0\x27\0\0\0\1\2\3\4\5\6\7\x08", 24);
const std::string kV4 = std::string("\0\0\4\0\4\0\0\0\x51\0\0\0\x20\0\0\0", 16) + std::string(16, '\x09');

std::string with_byte(std::string value, size_t at, char byte) {
  value[at] = byte;
  return value;
}

class SetFound : public PosixTempDir {
 protected:
  void SetUp() override {
    PosixTempDir::SetUp();
    ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("outside").c_str(), 0755), 0);
  }
  // Searches d for name, runs meanwhile (after the search read the entry,
  // before the change), then sets word through the search: its result.
  int change_found(
      const std::string& name, uint32_t word, const std::function<void()>& meanwhile = [] {}) {
    SearchRec rec;
    int result = -1;
    for (int r = FINDFIRST(tool("d\\*"), 118, rec); r == 0; r = FINDNEXT(rec)) {
      if (!(rec.name == name.c_str())) continue;
      meanwhile();
      result = SETFATTR_FOUND(rec, word);
    }
    FINDCLOSE(rec);
    return result;
  }
};

}  // namespace

TEST_F(SetFound, WritesTheWordFromTheValueTheSearchRead) {
  const struct {
    const char* what;
    std::string before;  // "" for none
    uint32_t word;
    std::string after;
  } cases[] = {
      {"no value", "", kHidden, "0x2"},
      {"a text value", "0x6", kHidden | kSystem | kArchive, "0x26"},
      {"a text value with its NUL", std::string("0x6\0", 4), kSystem, "0x4"},
      {"a version 5 record keeps every other byte", kV5, kHidden | kArchive, with_byte(kV5, 12, 0x22)},
      {"a version 4 record keeps every other byte", kV4, kHidden, with_byte(kV4, 12, 0x02)},
  };
  char name[] = "f0";
  for (const auto& c : cases) {
    ++name[1];
    file(std::string("d/") + name);
    if (!c.before.empty()) value(std::string("d/") + name, c.before);
    EXPECT_EQ(change_found(name, c.word), 0) << c.what;
    EXPECT_EQ(value(std::string("d/") + name), c.after) << c.what;
  }
}

TEST_F(SetFound, ReadOnlyGoesWithTheWriteBits) {
  file("d/f", "", 0644);
  EXPECT_EQ(change_found("f", kReadOnly | kHidden), 0);
  EXPECT_EQ(mode("d/f"), 0444u);
  EXPECT_EQ(value("d/f"), "0x3");
  EXPECT_EQ(change_found("f", kHidden), 0);
  EXPECT_EQ(mode("d/f") & 0200, 0200u);
  EXPECT_EQ(value("d/f"), "0x2");
}

// A link put in place of the entry after the search read it is never
// written through, whatever the entry held.
TEST_F(SetFound, ALinkSwappedInAfterTheSearchIsNotFollowed) {
  const struct {
    const char* what;
    std::string before;
  } cases[] = {{"no value", ""}, {"a text value", "0x1"}, {"a record", kV5}};
  char n = '0';
  for (const auto& c : cases) {
    std::string name = std::string("f") + ++n;
    std::string target = std::string("outside/t") + n;
    file("d/" + name);
    file(target);
    if (!c.before.empty()) value("d/" + name, c.before);
    auto swap = [&] {
      ASSERT_EQ(symlink(at(target).c_str(), at("d/new").c_str()), 0);
      ASSERT_EQ(rename(at("d/new").c_str(), at("d/" + name).c_str()), 0);
    };
    EXPECT_NE(change_found(name, kHidden | kSystem, swap), 0) << c.what;
    EXPECT_EQ(value(target), "(none)") << c.what;
  }
}

TEST_F(SetFound, AnEntryGoneSinceTheSearchIsAFailure) {
  file("d/f");
  EXPECT_NE(change_found("f", kHidden, [&] { ASSERT_EQ(unlink(at("d/f").c_str()), 0); }), 0);
}

// The search holds its directory: a change reaches the entry it read even
// when the directory was moved and another took its name meanwhile.
TEST_F(SetFound, TheEntryIsReachedThroughTheSearchsDirectory) {
  file("d/f");
  auto move = [&] {
    ASSERT_EQ(rename(at("d").c_str(), at("moved").c_str()), 0);
    ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
    file("d/f");
  };
  EXPECT_EQ(change_found("f", kSystem, move), 0);
  EXPECT_EQ(value("moved/f"), "0x4");
  EXPECT_EQ(value("d/f"), "(none)");
}

TEST_F(SetFound, NoEntryNoChange) {
  SearchRec rec;
  EXPECT_NE(SETFATTR_FOUND(rec, kHidden), 0) << "no search";
}

}  // namespace zelmo
