// The fake platform itself: the screen it keeps, the keys it hands out, and
// the disk's names, searches and faults, as the engine tests rely on them.
#include "tests/fake/fake.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/filesys.h"

namespace zelmo {

namespace {

class Fake : public ::testing::Test {
 protected:
  void SetUp() override { fake::reset(fake::Flavour::kWindows); }
  static void show(const std::string& text) { ASSERT_TRUE(con_write(text.data(), text.size())); }
};

// The screen: text at the cursor, a wrap once the last column is filled,
// CR and LF, moves inside the screen only, and scrolling at the bottom.
TEST_F(Fake, TheScreenKeepsItsRowsAndCursor) {
  const struct {
    std::string text;
    int x, y;
    std::vector<std::string> rows;
  } cases[] = {
      {"abc", 4, 1, {"abc"}},
      {"abc\r\n", 1, 2, {"abc"}},
      {std::string(79, 'w'), 80, 1, {std::string(79, 'w')}},
      {std::string(80, 'w'), 1, 2, {std::string(80, 'w')}},
      {std::string(80, 'w') + "\r\n", 1, 3, {std::string(80, 'w'), ""}},
      {"abc\rX", 2, 1, {"Xbc"}},
  };
  for (const auto& c : cases) {
    fake::reset(fake::Flavour::kWindows);
    show(c.text);
    EXPECT_EQ(fake::rows(), c.rows) << c.text;
    EXPECT_EQ(con_wherex(), c.x) << c.text;
    EXPECT_EQ(con_wherey(), c.y) << c.text;
  }
}

TEST_F(Fake, TheCursorMovesInsideTheScreenOnly) {
  show("ab");
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    con_gotoxy(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
    EXPECT_EQ(con_wherex(), 3) << x << "," << y;
  }
  con_gotoxy(10, 1);
  show("X");
  EXPECT_EQ(fake::rows(), (std::vector<std::string>{"ab       X"}));
  for (int n = 0; n < 30; ++n) show("\r\n");
  EXPECT_EQ(con_wherey(), 25);
  con_gotoxy(1, 1);
  show("top");
  // 31 rows written, the last 25 on the screen: its row 1 is the 7th written.
  EXPECT_EQ(fake::rows()[6], "top");
}

// Keys for the waits are no keys for a poll; keys typed ahead are, after
// their polls; the end of the script is the end of input, and Esc.
TEST_F(Fake, KeysForWaitsAndKeysTypedAhead) {
  fake::keys("a");
  EXPECT_FALSE(con_keypressed());
  EXPECT_EQ(con_readkey(), 'a');
  fake::type_ahead("b", 2);
  EXPECT_FALSE(con_keypressed());
  EXPECT_FALSE(con_keypressed());
  EXPECT_TRUE(con_keypressed());
  EXPECT_TRUE(con_keypressed()) << "a poll does not take the key";
  EXPECT_EQ(con_readkey(), 'b');
  fake::function_key(59);
  EXPECT_EQ(con_readkey(), 0);
  EXPECT_EQ(con_readkey(), 59);
  EXPECT_FALSE(con_input_ended());
  EXPECT_EQ(con_readkey(), kEsc);
  EXPECT_TRUE(con_input_ended());
}

std::vector<std::string> found(const char* mask, uint32_t attrmask) {
  std::vector<std::string> names;
  SearchRec rec;
  for (int result = FINDFIRST(Str(mask), attrmask, rec); result == 0; result = FINDNEXT(rec))
    names.push_back(std::string(rec.name.view()));
  FINDCLOSE(rec);
  return names;
}

// Searches give "." and ".." first (not at a root), then the entries in the
// order they were made, by the mask and the wildcard rules; names are found
// in any case on Windows.
TEST_F(Fake, SearchesInTheOrderOfTheDisk) {
  fake::add_file("C:\\D\\Z.TXT", kArchive);
  fake::add_file("C:\\D\\H.TXT", kHidden);
  fake::add_dir("C:\\D\\SUB");
  fake::add_file("C:\\D\\NOEXT", 0);
  const struct {
    const char* mask;
    uint32_t attrmask;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\D\\*.*", kEveryEntry, {".", "..", "Z.TXT", "H.TXT", "SUB", "NOEXT"}},
      {"C:\\D\\*.*", kEveryFile, {"Z.TXT", "H.TXT", "NOEXT"}},
      {"C:\\D\\*.*", 0, {"Z.TXT", "NOEXT"}},
      {"c:\\d\\*.txt", kEveryEntry, {"Z.TXT", "H.TXT"}},
      {"C:\\D\\?.TXT", 0, {"Z.TXT"}},
      {"C:\\D\\*.", kEveryFile, {"NOEXT"}},
      {"C:\\D\\sub", kEveryEntry, {"SUB"}},
      {"C:\\*.*", kEveryEntry, {"D"}},
      {"C:\\D\\", kEveryEntry, {}},
      {"C:\\NONE\\*.*", kEveryEntry, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.mask, c.attrmask), c.names) << c.mask;
  EXPECT_EQ(fake::open_searches(), 0);
}

// On Linux a name is found in the case typed first, and in another case
// only when none has the case typed.
TEST_F(Fake, LinuxNamesHaveACase) {
  fake::reset(fake::Flavour::kLinux);
  fake::add_file("\\d\\abc", kArchive);
  fake::add_file("\\d\\ABC", 0);
  fake::add_file("\\d\\only", kHidden);
  EXPECT_EQ(fake::attributes("\\d\\abc"), kArchive);
  EXPECT_EQ(fake::attributes("\\d\\ABC"), 0u);
  EXPECT_EQ(fake::attributes("\\d\\Abc"), kArchive);
  EXPECT_EQ(fake::attributes("\\D\\ONLY"), kHidden);
  EXPECT_EQ(found("\\d\\a*", kEveryEntry), (std::vector<std::string>{"abc", "ABC"}));
}

// A fault hits the nth call of a service on an entry, or every one; the log
// holds the changes that were made, and only those.
TEST_F(Fake, FaultsAndTheLog) {
  fake::add_file("C:\\A", 0);
  fake::add_file("C:\\B", 0);
  fake::inject({fake::Service::kSetFattr, "c:\\a", 2, kInUse});
  EXPECT_EQ(SETFATTR("C:\\A", kHidden), 0);
  EXPECT_EQ(SETFATTR("C:\\A", kSystem), kInUse);
  EXPECT_EQ(SETFATTR("C:\\A", kReadOnly), 0);
  EXPECT_EQ(SETFATTR("C:\\B", kArchive), 0);
  EXPECT_EQ(SETFATTR("C:\\NONE", kArchive), kNotFound);
  EXPECT_EQ(fake::calls(fake::Service::kSetFattr, "C:\\A"), 3);
  EXPECT_EQ(fake::calls(fake::Service::kSetFattr), 5);
  EXPECT_EQ(fake::changes(),
            (std::vector<std::string>{"SETFATTR C:\\A 2", "SETFATTR C:\\A 1", "SETFATTR C:\\B 32"}));
}

}  // namespace

}  // namespace zelmo
