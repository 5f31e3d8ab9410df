// The file-system services on a real temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/filesys.h"
#include "platform/posix/resolve_posix.h"
#include "tests/unit/posix/tempdir_posix.h"

namespace zelmo {

namespace {

class PosixFs : public PosixTempDir {
 protected:
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
  // void. A failed call marks the test failed and still returns whatever the call left in attr.
  uint32_t word(const std::string& rel) const {
    uint32_t attr = 0;
    EXPECT_EQ(GETFATTR(tool(rel), attr), 0) << rel;
    return attr;
  }
};

using Listing = std::vector<std::pair<std::string, uint32_t>>;

// Calls FINDNEXT until the first nonzero result and keeps every entry in the order it came.
// FINDCLOSE runs on every path, even after a failed FINDFIRST.
Listing search(const Str& mask, uint32_t attrmask, SearchDetail detail = SearchDetail::kFull) {
  Listing out;
  SearchRec rec;
  for (int r = FINDFIRST(mask, attrmask, rec, detail); r == 0; r = FINDNEXT(rec))
    out.emplace_back(std::string(rec.name.view()), rec.attr);
  FINDCLOSE(rec);
  return out;
}

// Throws away the order, and a repeated name keeps only its first attribute, so use it only where
// order does not count.
std::map<std::string, uint32_t> as_map(const Listing& listing) { return {listing.begin(), listing.end()}; }

}  // namespace

TEST_F(PosixFs, SearchFiltersByTheAttributeMask) {
  file("plain", "12345");
  file(".dot");
  file("hid");
  value("hid", "0x2");
  file("sys");
  // The explicit length of 4 keeps the trailing NUL in the stored value, so the text must still
  // read as System with that byte on its end.
  value("sys", std::string("0x4\0", 4));
  // Mode 0444 has no write bits, which is enough to show Read-only with no stored value.
  file("ro", "", 0444);
  mkdir(at("sub").c_str(), 0755);
  const uint32_t D = kDirectory;
  struct Case {
    uint32_t attrmask;
    std::map<std::string, uint32_t> expected;
  } cases[] = {
      {118,
       {{".", D},
        {"..", D},
        {"plain", 0},
        {".dot", kHidden},
        {"hid", kHidden},
        {"sys", kSystem},
        {"ro", kReadOnly},
        {"sub", D}}},
      {55,
       {{".", D},
        {"..", D},
        {"plain", 0},
        {".dot", kHidden},
        {"hid", kHidden},
        {"sys", kSystem},
        {"ro", kReadOnly},
        {"sub", D}}},
      {102, {{"plain", 0}, {".dot", kHidden}, {"hid", kHidden}, {"sys", kSystem}, {"ro", kReadOnly}}},
      {kArchive, {{"plain", 0}, {"ro", kReadOnly}}},
      {kArchive | kSystem, {{"plain", 0}, {"ro", kReadOnly}, {"sys", kSystem}}},
  };
  // As the expected maps show, the first two masks admit directories (the dot entries too) and the
  // third only files. kArchive alone admits only files with neither Hidden nor System.
  for (const Case& c : cases) EXPECT_EQ(as_map(search(tool("*.*"), c.attrmask)), c.expected) << c.attrmask;

  // Order is kept here: with "*" the dot entries must come first, "." then "..".
  Listing all = search(tool("*"), 118);
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0].first, ".");
  EXPECT_EQ(all[1].first, "..");

  SearchRec rec;
  // "PLAIN" finds "plain" whatever the case, and a plain name gives just one entry, so the next
  // FINDNEXT must fail.
  ASSERT_EQ(FINDFIRST(tool("PLAIN"), 102, rec), 0);
  EXPECT_EQ(rec.name, "plain");
  EXPECT_NE(FINDNEXT(rec), 0);
  FINDCLOSE(rec);
  EXPECT_NE(FINDFIRST(tool("SUB"), 102, rec), 0) << "a directory is no file";
  // A failed start must leave the record with no search state.
  EXPECT_EQ(rec.state, nullptr);
}

// Without Hidden and System in the mask a scan reads the whole word, which
// alone can tell a hidden directory to pass over.
TEST_F(PosixFs, AScanThatSkipsHiddenEntriesReadsTheirWord) {
  for (const char* dir : {"shown", "hidden"}) mkdir(at(dir).c_str(), 0755);
  // The directory is hidden only by its stored value, not by its name, so only reading the word
  // can reveal it.
  value("hidden", "0x2");
  std::map<std::string, uint32_t> expected = {{".", kDirectory}, {"..", kDirectory}, {"shown", kDirectory}};
  EXPECT_EQ(as_map(search(tool("*.*"), kDirectory, SearchDetail::kSubdirectories)), expected);
}

// A tree scan gets every directory that is no link, and from a directory
// that holds none (its link count tells, on this file system) nothing at all.
TEST_F(PosixFs, ATreeScanGetsTheSubdirectoriesAlone) {
  // The expected results leave out to_sub and to_f even though to_sub leads to a directory, and
  // "leaf" and "empty" have no subdirectories to report.
  for (const char* dir : {"sub", "sub/leaf", "sub/other", ".hidden", "empty"}) mkdir(at(dir).c_str(), 0755);
  file("f");
  file("sub/g");
  symlink("sub", at("to_sub").c_str());
  symlink("f", at("to_f").c_str());
  const struct {
    const char* mask;
    std::map<std::string, uint32_t> expected;
  } cases[] = {
      {"*.*", {{"sub", kDirectory}, {".hidden", kDirectory}, {"empty", kDirectory}}},
      {"sub\\*.*", {{"leaf", kDirectory}, {"other", kDirectory}}},
      {"sub\\leaf\\*.*", {}},
      {"empty\\*.*", {}},
      {"s*", {{"sub", kDirectory}}},
  };
  // Below a held top each directory is found from its parent.
  for (bool held : {false, true}) {
    if (held) {
      // An empty relative path holds the temporary directory itself as the top. The second pass
      // must give the same results through it, and the top is released only at the end of the
      // test.
      ASSERT_EQ(HOLD_TOP(tool("")), 0);
    }
    for (const auto& c : cases) {
      std::map<std::string, uint32_t> found;
      for (const auto& [name, attr] : search(tool(c.mask), 55, SearchDetail::kSubdirectories))
        found[name] = attr;
      EXPECT_EQ(found, c.expected) << c.mask << (held ? " below the held top" : "");
    }
  }
  // A directory that became a link or a file meanwhile is no directory to scan.
  SearchRec rec;
  // A link where a directory is expected gives kAccessDenied. A plain file or a missing name gives
  // kNotFound, so the two outcomes can be told apart.
  EXPECT_EQ(FINDFIRST(tool("to_sub\\*.*"), 55, rec, SearchDetail::kSubdirectories), kAccessDenied);
  EXPECT_EQ(FINDFIRST(tool("f\\*.*"), 55, rec, SearchDetail::kSubdirectories), kNotFound);
  EXPECT_EQ(FINDFIRST(tool("gone\\*.*"), 55, rec, SearchDetail::kSubdirectories), kNotFound);
  posix::RELEASE_TOP();
}

// Worked case for "a.TXT": no entry is spelled that way, so the first case-blind match in byte
// order wins. 'A' (0x41) sorts before 'a' (0x61), so "A.TXT" is chosen over "a.txt".
TEST_F(PosixFs, PlainNamesFindTheExactEntryFirstThenTheFirstInByteOrder) {
  file("a.txt", "1");
  file("A.TXT", "22");
  file("b.Txt", "333");
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {{"a.txt", "a.txt"}, {"A.TXT", "A.TXT"}, {"a.TXT", "A.TXT"}, {"B.TXT", "b.Txt"}};
  for (const Case& c : cases) {
    SearchRec rec;
    ASSERT_EQ(FINDFIRST(tool(c.asked), 102, rec), 0) << c.asked;
    EXPECT_EQ(rec.name, c.found) << c.asked;
    FINDCLOSE(rec);
    uint32_t attr;
    // GETFATTR must resolve the same spellings that the search accepts.
    EXPECT_EQ(GETFATTR(tool(c.asked), attr), 0) << c.asked;
  }
}

TEST_F(PosixFs, EveryPartIsFoundWhateverItsCase) {
  mkdir(at("Dir1").c_str(), 0755);
  mkdir(at("Dir1/Sub2").c_str(), 0755);
  file("Dir1/Sub2/File.Txt", "x");
  // The whole temporary path is upper-cased and its slashes made backslashes. Every part,
  // including those above the test's own directories, must then be matched by case alone.
  std::string upper = root_;
  for (char& c : upper) c = char(toupper(c));
  for (char& c : upper)
    if (c == '/') c = '\\';
  Str mask = Str(upper) + "\\DIR1\\sub2\\*.TXT";
  EXPECT_EQ(as_map(search(mask, 118)), (std::map<std::string, uint32_t>{{"File.Txt", 0}}));
  EXPECT_EQ(word("DIR1/SUB2/FILE.TXT"), 0u);
  EXPECT_EQ(word("dir1/sub2"), kDirectory);
  uint32_t attr;
  // A path that mixes separators must resolve the same way.
  EXPECT_EQ(GETFATTR(Str(upper) + "/dir1/SUB2/file.txt", attr), 0) << "\"/\" reads as \"\\\"";

  // A directory renamed since is not reached by an earlier finding.
  ASSERT_EQ(rename(at("Dir1").c_str(), at("Old").c_str()), 0);
  mkdir(at("dIR1").c_str(), 0755);
  file("dIR1/new.txt");
  // The mask is spelled as before, but "dIR1" is now the only directory that matches DIR1, so only
  // new.txt may turn up.
  EXPECT_EQ(as_map(search(Str(upper) + "\\DIR1\\*.TXT", 118)),
            (std::map<std::string, uint32_t>{{"new.txt", 0}}));
}

TEST_F(PosixFs, PathsThatNameNothingOnDisk) {
  file("f");
  SearchRec rec;
  // Drive-letter and server-share forms, a missing directory, a file used as a directory, the bare
  // temporary directory and an empty string must all fail to start a search.
  const Str masks[] = {"C:\\*.*",
                       "C:*.*",
                       "\\\\server\\share\\*.*",
                       "//server/share/*.*",
                       tool("nothere\\*.*"),
                       tool("f\\*.*"),
                       tool(""),
                       Str("")};
  for (const Str& mask : masks) {
    EXPECT_NE(FINDFIRST(mask, 118, rec), 0) << mask.c_str();
    // The loop reuses one record, so each failure must leave it with no state as well.
    EXPECT_EQ(rec.state, nullptr);
    FINDCLOSE(rec);
  }
  // attr starts at 1 so the next check can see that a failed call sets it to 0.
  uint32_t attr = 1;
  EXPECT_NE(GETFATTR(Str("C:\\"), attr), 0);
  EXPECT_EQ(attr, 0u);
  EXPECT_NE(GETFATTR(Str(""), attr), 0);
  // A lone backslash names the root, which exists and is a directory.
  EXPECT_EQ(GETFATTR(Str("\\"), attr), 0);
  EXPECT_EQ(attr, kDirectory);
  // Str is given a length of 2, so the NUL is inside the path. The path must be refused rather
  // than read as "f".
  EXPECT_NE(GETFATTR(tool("f") + Str("\0x", 2), attr), 0) << "a NUL byte cuts no path short";
}

TEST_F(PosixFs, NamesHoldingABackslashAreSkipped) {
  file("a\\b");
  file("c");
  // "a\\b" exists on disk but would read as two parts in a backslash path, so the search leaves it
  // out.
  EXPECT_EQ(as_map(search(tool("*"), 102)), (std::map<std::string, uint32_t>{{"c", 0}}));
}

TEST_F(PosixFs, ReadOnlyGoesWithTheWriteBits) {
  file("f", "", 0664);
  ASSERT_EQ(SETFATTR(tool("f"), kReadOnly), 0);
  // Setting Read-only clears every write bit: 0664 becomes 0444.
  EXPECT_EQ(mode("f"), 0444u);
  EXPECT_EQ(value("f"), "0x1");
  EXPECT_EQ(word("f"), kReadOnly);
  ASSERT_EQ(SETFATTR(tool("f"), kArchive), 0);
  // Clearing it restores only the owner's write bit: 0444 becomes 0644, not the original 0664.
  EXPECT_EQ(mode("f"), 0644u);
  EXPECT_EQ(value("f"), "0x20");
  EXPECT_EQ(word("f"), kArchive);

  // A file without write bits shows Read-only; clearing it gives the owner write.
  file("g", "", 0440);
  EXPECT_EQ(word("g"), kReadOnly);
  ASSERT_EQ(SETFATTR(tool("g"), 0), 0);
  // With Read-only cleared, 0440 gains the owner's write bit and becomes 0640.
  EXPECT_EQ(mode("g"), 0640u);

  // Directories keep their mode; Read-only is only stored.
  mkdir(at("d").c_str(), 0755);
  ASSERT_EQ(SETFATTR(tool("d"), kReadOnly | kHidden), 0);
  EXPECT_EQ(mode("d"), 0755u);
  // 0x13 is 0x1 for Read-only plus 0x2 for Hidden plus 0x10, which must be kDirectory, since the
  // word read back carries it. The directory bit is therefore kept in the stored value.
  EXPECT_EQ(value("d"), "0x13");
  EXPECT_EQ(word("d"), kDirectory | kReadOnly | kHidden);
}

TEST_F(PosixFs, AClearedHiddenStaysClearedOnADotFile) {
  file(".dot");
  EXPECT_EQ(word(".dot"), kHidden);
  ASSERT_EQ(SETFATTR(tool(".dot"), 0), 0);
  // An explicit "0x0" is stored, and it overrides the Hidden that the leading dot would otherwise
  // give.
  EXPECT_EQ(value(".dot"), "0x0");
  EXPECT_EQ(word(".dot"), 0u);
  EXPECT_EQ(as_map(search(tool(".*"), 118))[".dot"], 0u);
}

TEST_F(PosixFs, ASambaRecordIsRewrittenInItsVersion) {
  std::string v5("\0\0\5\0\5\0\0\0\x11\0\0\0\x27\0\0\0\1\2\3\4\5\6\7\x08", 24);
  file("s");
  value("s", v5);
  // The word is read from the binary record's own field.
  EXPECT_EQ(word("s"), kReadOnly | kHidden | kSystem | kArchive);
  ASSERT_EQ(SETFATTR(tool("s"), kHidden | kArchive), 0);
  std::string expected = v5;
  // Only byte 12 of the expected record differs from the stored one; every other byte must stay
  // exactly as it was.
  expected[12] = 0x22;
  EXPECT_EQ(value("s"), expected);
}

TEST_F(PosixFs, AnUnreadableValueIsShownDerivedAndNeverReplaced) {
  file(".u");
  value(".u", "garbage");
  // An unparsable value falls back to the word derived from the name: a dot name gives Hidden.
  EXPECT_EQ(word(".u"), kHidden);
  EXPECT_NE(SETFATTR(tool(".u"), kArchive), 0);
  // SETFATTR is refused, so the unreadable value survives unchanged.
  EXPECT_EQ(value(".u"), "garbage");
}

TEST_F(PosixFs, LinksAreListedButNeverFollowedWhenSetting) {
  mkdir(at("d").c_str(), 0755);
  file("f", "", 0644);
  symlink("d", at("to_d").c_str());
  symlink("f", at("to_f").c_str());
  symlink("nowhere", at("dangling").c_str());
  std::map<std::string, uint32_t> listed = as_map(search(tool("*"), 118));
  // Each link is listed with kReparsePoint, plus kDirectory when its target is a directory. A
  // dangling link gets kReparsePoint alone.
  EXPECT_EQ(listed["to_d"], kDirectory | kReparsePoint);
  EXPECT_EQ(listed["to_f"], kReparsePoint);
  EXPECT_EQ(listed["dangling"], kReparsePoint);
  EXPECT_EQ(word("to_d") & 0xff, kDirectory) << "the field shows only the low byte";
  for (const char* link : {"to_d", "to_f", "dangling"}) {
    // Setting attributes through any link is refused, so the checks below find neither target
    // touched.
    EXPECT_NE(SETFATTR(tool(link), kReadOnly | kHidden), 0) << link;
  }
  EXPECT_EQ(value("f"), "(none)");
  EXPECT_EQ(value("d"), "(none)");
  EXPECT_EQ(mode("f"), 0644u);
}

TEST_F(PosixFs, AnImmutableFileRefusesEveryChangeWhole) {
  file("i", "", 0644);
  value("i", "0x20");
  int fd = open(at("i").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  int set = ioctl(fd, FS_IOC_GETFLAGS, &flags);
  if (set == 0) {
    flags |= FS_IMMUTABLE_FL;
    set = ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  // If the flags cannot be read or set, the test cannot run here.
  if (set != 0) {
    close(fd);
    GTEST_SKIP() << "this file system keeps no immutable flag";
  }
  EXPECT_NE(SETFATTR(tool("i"), kReadOnly | kArchive), 0);
  EXPECT_NE(SETFATTR(tool("i"), kHidden | kArchive), 0);
  // Both refused changes leave mode and value exactly as they were; nothing is half-applied.
  EXPECT_EQ(mode("i"), 0644u);
  EXPECT_EQ(value("i"), "0x20");
  flags &= ~FS_IMMUTABLE_FL;
  // The flag is dropped so Read-only can be set normally before the file is made immutable again.
  ioctl(fd, FS_IOC_SETFLAGS, &flags);
  // Made read-only while mutable, then immutable: clearing Read-only changes nothing either.
  ASSERT_EQ(SETFATTR(tool("i"), kReadOnly), 0);
  flags |= FS_IMMUTABLE_FL;
  ASSERT_EQ(ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
  EXPECT_NE(SETFATTR(tool("i"), 0), 0);
  EXPECT_EQ(mode("i"), 0444u);
  // The failed clear leaves the file at mode 0444 with value 0x1.
  EXPECT_EQ(value("i"), "0x1");
  flags &= ~FS_IMMUTABLE_FL;
  // An immutable file cannot be removed, so the flag is cleared before the test ends.
  ioctl(fd, FS_IOC_SETFLAGS, &flags);
  close(fd);
}

// Runs checks as an ordinary user (nobody), where permissions bite; the
// result holds one bit per failed check.
template <class Checks>
int as_nobody(Checks checks) {
  pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user, because once the user is dropped the process may no
    // longer change its group. Exit code 255 means the switch itself failed.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
    _exit(checks());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Exit code 254 means the child did not exit normally. Only the low 8 bits of the checks' result
  // come through WEXITSTATUS.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

TEST_F(PosixFs, AnOwnerChangesItsFilesWhateverTheirWriteBits) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Mode 0777 lets the other user reach the directory and work in it.
  chmod(root_.c_str(), 0777);
  file("mine", "", 0644);
  file("ro", "", 0444);
  file("theirs", "", 0666);
  chown(at("mine").c_str(), 65534, 65534);
  // "mine" and "ro" belong to that user, while "theirs" stays root's with mode 0666.
  chown(at("ro").c_str(), 65534, 65534);
  int failed = as_nobody([&] {
    int bits = 0;
    // Read-only is set after the value is written, cleared before.
    if (SETFATTR(tool("mine"), kReadOnly) != 0) bits |= 1;
    if (SETFATTR(tool("mine"), kReadOnly | kHidden) != 0) bits |= 2;
    if (SETFATTR(tool("mine"), kHidden) != 0) bits |= 4;
    if (SETFATTR(tool("ro"), kReadOnly | kSystem) != 0) bits |= 8;
    // Someone else's file: the value could be written, the mode not, so neither is.
    if (SETFATTR(tool("theirs"), kReadOnly) == 0) bits |= 16;
    return bits;
  });
  EXPECT_EQ(failed, 0);
  // After the three calls, "mine" holds Hidden alone, and its mode is back to 0644.
  EXPECT_EQ(value("mine"), "0x2");
  EXPECT_EQ(mode("mine"), 0644u);
  // 0x5 is Read-only 0x1 plus System 0x4. The mode stays 0444.
  EXPECT_EQ(value("ro"), "0x5");
  EXPECT_EQ(mode("ro"), 0444u);
  EXPECT_EQ(value("theirs"), "(none)");
  EXPECT_EQ(mode("theirs"), 0666u);
}

TEST_F(PosixFs, ANewFileNeverTakesAnExistingName) {
  file("taken");
  symlink("taken", at("link").c_str());
  symlink("nowhere", at("dangling").c_str());
  FileHandle h;
  for (const char* name : {"taken", "TAKEN", "link", "dangling"}) {
    EXPECT_NE(FILE_CREATE_NEW(tool(name), h), 0) << name;
    // Every refusal leaves the handle at kNoFile.
    EXPECT_EQ(h, kNoFile);
  }
  // The dangling link's target must not have been created through it.
  EXPECT_FALSE(std::filesystem::exists(at("nowhere")));
  ASSERT_EQ(FILE_CREATE_NEW(tool("New.Tmp"), h), 0);
  // A new file is made with mode 0600.
  EXPECT_EQ(mode("New.Tmp"), 0600u);
  ASSERT_EQ(FILE_WRITE(h, "abcdef", 6), 0);
  ASSERT_EQ(FILE_SEEK(h, 2), 0);
  char buffer[8];
  size_t got = 0;
  // Six bytes were written and the handle moved to offset 2, so reading up to 8 bytes returns the
  // 4 bytes "cdef".
  ASSERT_EQ(FILE_READ(h, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "cdef");
  int64_t size = 0;
  EXPECT_EQ(FILE_SIZE(h, size), 0);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(FILE_CLOSE(h), 0);
}

// The list file is deleted where it was made, and only while its name still
// names it: a file put in its place stays.
TEST_F(PosixFs, AClosedAndDeletedFileIsThatFileAlone) {
  FileHandle h;
  ASSERT_EQ(FILE_CREATE_NEW(tool("list.tmp"), h), 0);
  // The delete accepts a name in a different case from the one used to create the file.
  ASSERT_EQ(FILE_CLOSE_AND_DELETE(h, tool("LIST.TMP")), 0);
  EXPECT_FALSE(std::filesystem::exists(at("list.tmp")));

  mkdir(at("d").c_str(), 0755);
  ASSERT_EQ(FILE_CREATE_NEW(tool("d\\list.tmp"), h), 0);
  file("planted", "theirs");
  ASSERT_EQ(rename(at("planted").c_str(), at("d/list.tmp").c_str()), 0);
  // "planted" was renamed over the open file's name, so the delete is refused and the 6-byte
  // "theirs" stays.
  EXPECT_NE(FILE_CLOSE_AND_DELETE(h, tool("d\\list.tmp")), 0);
  EXPECT_EQ(std::filesystem::file_size(at("d/list.tmp")), 6u);

  // Made in a directory that was then moved and replaced: deleted where it is.
  ASSERT_EQ(FILE_CREATE_NEW(tool("d\\mine.tmp"), h), 0);
  ASSERT_EQ(rename(at("d").c_str(), at("moved").c_str()), 0);
  mkdir(at("d").c_str(), 0755);
  file("d/mine.tmp");
  ASSERT_EQ(FILE_CLOSE_AND_DELETE(h, tool("d\\mine.tmp")), 0);
  EXPECT_FALSE(std::filesystem::exists(at("moved/mine.tmp")));
  // The given name now leads to a different file, which must survive while the created one, now in
  // "moved", is gone.
  EXPECT_TRUE(std::filesystem::exists(at("d/mine.tmp")));
}

// The contents of a file, or "(none)".
std::string contents(const std::string& path) {
  std::ifstream in(path);
  // "(none)" lets the tests tell a missing file from an empty one.
  if (!in) return "(none)";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PosixFs, AnOpenFileIsForItsHolderAlone) {
  file("out.txt", "abc");
  FileHandle first, second;
  bool existed = false;
  ASSERT_EQ(FILE_OPEN_OR_CREATE(tool("OUT.TXT"), first, existed), 0);
  EXPECT_TRUE(existed);
  EXPECT_NE(FILE_OPEN_OR_CREATE(tool("out.txt"), second, existed), 0);
  // While the first handle is open, neither a second open nor a delete gets through.
  EXPECT_NE(DELETEFILE(tool("out.txt")), 0);
  int64_t size = 0;
  ASSERT_EQ(FILE_SIZE(first, size), 0);
  ASSERT_EQ(FILE_SEEK(first, size), 0);
  // The handle is moved to the end first, so "d" is appended after "abc".
  ASSERT_EQ(FILE_WRITE(first, "d", 1), 0);
  ASSERT_EQ(FILE_CLOSE(first), 0);
  EXPECT_EQ(contents(at("out.txt")), "abcd") << "a refused second open empties nothing";

  ASSERT_EQ(FILE_OPEN_OR_CREATE(tool("out.txt"), first, existed), 0);
  // The file is reopened and truncated to zero, so only the "e" written next remains.
  ASSERT_EQ(FILE_TRUNCATE(first), 0);
  EXPECT_EQ(FILE_SIZE(first, size), 0);
  EXPECT_EQ(size, 0);
  ASSERT_EQ(FILE_WRITE(first, "e", 1), 0);
  FILE_CLOSE(first);
  EXPECT_EQ(contents(at("out.txt")), "e");
  EXPECT_EQ(DELETEFILE(tool("OUT.txt")), 0);
  EXPECT_FALSE(std::filesystem::exists(at("out.txt")));
}

// Whether the output file exists is asked of its name exactly as given,
// the case typed first: a name ending with "." or holding "?" or "*" is a
// name like any other.
TEST_F(PosixFs, TheOutputFileIsFoundByItsExactNameOrCreatedAsTyped) {
  file("out.txt", "lower");
  file("OUT.TXT", "upper");
  file("OUT.", "dot");
  file("A?B*", "wild");
  mkdir(at("Dir").c_str(), 0755);
  const struct {
    const char* asked;
    bool existed;
    const char* opened;  // the file written to, below the temporary directory
  } cases[] = {
      {"out.txt", true, "out.txt"},
      {"OUT.TXT", true, "OUT.TXT"},
      {"Out.Txt", true, "OUT.TXT"},
      {"out.", true, "OUT."},
      {"a?b*", true, "A?B*"},
      {"New.Txt", false, "New.Txt"},
      {"dir\\x.log", false, "Dir/x.log"},
  };
  for (const auto& c : cases) {
    std::string before = contents(at(c.opened));
    FileHandle h;
    // existed starts at the opposite of the expected value, so a call that never sets it is
    // caught.
    bool existed = !c.existed;
    ASSERT_EQ(FILE_OPEN_OR_CREATE(tool(c.asked), h, existed), 0) << c.asked;
    EXPECT_EQ(existed, c.existed) << c.asked;
    ASSERT_EQ(FILE_WRITE(h, "#", 1), 0);
    FILE_CLOSE(h);
    std::string after = contents(at(c.opened));
    // Writing "#" at offset 0 without truncating overwrites only the first byte: "lower" becomes
    // "#ower".
    EXPECT_EQ(after, c.existed ? "#" + before.substr(1) : std::string("#")) << c.asked;
  }
  EXPECT_EQ(mode("New.Txt") & 0600, 0600u);
  FileHandle h;
  bool existed = true;
  EXPECT_NE(FILE_OPEN_OR_CREATE(tool("Dir"), h, existed), 0);
  // A directory by that name is refused, and existed is left false.
  EXPECT_FALSE(existed) << "a directory is no file";
  EXPECT_NE(FILE_OPEN_OR_CREATE(tool("none\\x.log"), h, existed), 0);
  // A missing parent directory fails.
  EXPECT_FALSE(existed);
}

TEST_F(PosixFs, OutputThroughALinkReachesOnlyAnExistingFile) {
  file("real", "old");
  symlink("real", at("to_real").c_str());
  symlink("nowhere", at("dangling").c_str());
  FileHandle h;
  bool existed = false;
  ASSERT_EQ(FILE_OPEN_OR_CREATE(tool("to_real"), h, existed), 0);
  EXPECT_TRUE(existed);
  ASSERT_EQ(FILE_TRUNCATE(h), 0);
  FILE_CLOSE(h);
  // A link to an existing file is followed, and the truncation reaches "real".
  EXPECT_EQ(std::filesystem::file_size(at("real")), 0u);
  existed = false;
  EXPECT_NE(FILE_OPEN_OR_CREATE(tool("dangling"), h, existed), 0);
  EXPECT_TRUE(existed) << "a dangling link counts as a file, as it did for the policy";
  EXPECT_FALSE(std::filesystem::exists(at("nowhere")));
  mkfifo(at("fifo").c_str(), 0600);
  // A FIFO must be refused.
  EXPECT_NE(FILE_OPEN_OR_CREATE(tool("fifo"), h, existed), 0) << "must neither hang nor be taken";
}

// A link is followed only when the user running the tool or root owns it:
// another user's link could lead root's run to any file.
TEST_F(PosixFs, OnlyTheUsersOwnLinksAndRootsAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
  chmod(root_.c_str(), 0777);
  mkdir(at("dir").c_str(), 0777);
  file("dir/target", "precious", 0666);
  for (const char* link : {"theirs", "roots"}) symlink(at("dir/target").c_str(), at(link).c_str());
  for (const char* link : {"theirs_dir", "roots_dir"}) symlink(at("dir").c_str(), at(link).c_str());
  // Only the "theirs" links belong to the other user; the "roots" links stay root's.
  for (const char* link : {"theirs", "theirs_dir"}) lchown(at(link).c_str(), 65534, 65534);
  // The result is 0 when the file opens, 1 when it is refused but counted as existing, and 2 when
  // it is refused as missing.
  auto opens = [&](const char* name) {
    FileHandle h;
    bool existed = false;
    if (FILE_OPEN_OR_CREATE(tool(name), h, existed) != 0) return existed ? 1 : 2;
    FILE_CLOSE(h);
    return 0;
  };
  auto finds = [&](const char* name) {
    uint32_t attr = 0;
    return GETFATTR(tool(name), attr) == 0;
  };
  EXPECT_EQ(opens("theirs"), 1) << "refused, and counted as existing";
  EXPECT_EQ(opens("roots"), 0);
  EXPECT_EQ(opens("theirs_dir\\target"), 2);
  EXPECT_EQ(opens("roots_dir\\target"), 0);
  // The other user's link to a directory is not followed when looking up attributes either.
  EXPECT_FALSE(finds("theirs_dir\\target"));
  EXPECT_TRUE(finds("roots_dir\\target"));
  // Holding a top through the other user's link is refused, and the top is released at once.
  EXPECT_NE(HOLD_TOP(tool("theirs_dir")), 0);
  posix::RELEASE_TOP();
  // After every refusal, the target's contents are unchanged.
  EXPECT_EQ(contents(at("dir/target")), "precious");
  // For nobody, its own links and root's are followed.
  int failed = as_nobody([&] {
    // Inside the child, the "theirs" links now belong to the running user, so they and root's
    // links must all be followed.
    int bits = 0;
    if (opens("theirs") != 0) bits |= 1;
    if (opens("roots") != 0) bits |= 2;
    if (!finds("theirs_dir\\target")) bits |= 4;
    if (!finds("roots_dir\\target")) bits |= 8;
    return bits;
  });
  EXPECT_EQ(failed, 0);
}

TEST_F(PosixFs, DirectoriesAreMadeAndEntered) {
  // An empty path is accepted by both MKDIR and CHDIR.
  EXPECT_EQ(MKDIR(Str("")), 0);
  EXPECT_EQ(CHDIR(Str("")), 0);
  ASSERT_EQ(MKDIR(tool("New")), 0);
  EXPECT_NE(MKDIR(tool("NEW")), 0) << "the name is taken whatever its case";
  EXPECT_NE(MKDIR(tool("none\\x")), 0);
  char here[4096];
  // The current directory is saved so it can be restored at the end; later relative paths depend
  // on it.
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(CHDIR(tool("NEW")), 0);
  file("New/rel");
  uint32_t attr = 1;
  // Inside New, "REL" finds "rel" whatever its case.
  EXPECT_EQ(GETFATTR(Str("REL"), attr), 0);
  EXPECT_EQ(attr, 0u);
  ASSERT_EQ(CHDIR(Str("..")), 0);
  EXPECT_EQ(GETFATTR(Str("new\\rel"), attr), 0);
  EXPECT_NE(GETFATTR(Str("REL"), attr), 0) << "a relative path follows the current directory";
  // DELETEFILE refuses a directory.
  EXPECT_NE(DELETEFILE(tool("new")), 0) << "a directory is not deleted as a file";
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace zelmo
