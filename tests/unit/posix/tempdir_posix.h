// A fresh temporary directory for each test of the POSIX file services, the
// two ways of naming a place in it (the Linux path and the tool's path), and
// what a test puts there and reads back: files, their stored attribute value
// and their permission bits.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/str.h"

namespace zelmo {

class PosixTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/zelmo_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string at(const std::string& rel) const { return root_ + "/" + rel; }
  // The tool's path of a place below the temporary directory.
  Str tool(const std::string& rel) const {
    std::string path = at(rel);
    for (char& c : path)
      if (c == '/') c = '\\';
    return Str(path);
  }

  // Makes a file holding text, with the permission bits of mode.
  void file(const std::string& rel, const std::string& text = "", mode_t mode = 0644) const {
    std::ofstream(at(rel)) << text;
    chmod(at(rel).c_str(), mode);
  }
  // Stores v as the entry's attribute value.
  void value(const std::string& rel, const std::string& v) const {
    ASSERT_EQ(setxattr(at(rel).c_str(), kValueName, v.data(), v.size(), 0), 0) << rel;
  }
  // The value stored for the entry itself (a link's own), or "(none)".
  std::string value(const std::string& rel) const {
    char buffer[256];
    ssize_t n = lgetxattr(at(rel).c_str(), kValueName, buffer, sizeof buffer);
    return n < 0 ? "(none)" : std::string(buffer, size_t(n));
  }
  // The permission bits of the entry itself, or 0 when there is none.
  mode_t mode(const std::string& rel) const {
    struct stat st;
    return lstat(at(rel).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  static constexpr char kValueName[] = "user.DOSATTRIB";

  std::string root_;
};

}  // namespace zelmo
