// What the parts of the fake platform share among themselves: the flavour,
// the disk in memory, and the resets of each part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/str.h"
#include "tests/fake/fake.h"

namespace zelmo::fake {

bool windows();

void reset_console();
void reset_process();
void reset_disk(Flavour flavour);
void reset_files();

// An entry of the disk: a directory holds its entries in the order they were
// made, which is the order its searches give.
struct Node {
  std::string name;
  bool directory = false;
  uint32_t attributes = 0;  // the word, Directory included for a directory
  std::string content;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> entries;
  int opened = 0;  // open files on it: they hold it for exclusive use
};

// The place a path names: the directory that holds it and the entry's name
// there, and the entry when it exists. A root is its own place, with no
// directory above it.
struct Place {
  Node* directory = nullptr;  // nullptr: the path names no place on the disk
  std::string name;
  Node* node = nullptr;
};

// Finds what a path in the tool's syntax names, made absolute as the shared
// path expansion does; every part but the last must be a directory.
Place locate(const Str& path);
// The directory a path names, or nullptr.
Node* directory_at(const Str& path);
// The entry of directory called name, by the flavour's rule for case.
Node* entry_named(Node* directory, const std::string& name);
// The entry of directory whose name is spelled exactly so, as a search
// reported it.
Node* entry_spelled(const Node* directory, const std::string& name);
// The full path of an entry, or of a new entry name in directory.
std::string path_of(const Node* node);
std::string path_of(const Node* directory, const std::string& name);
// The name a call on a place goes by, for its faults and its log: the full
// path of the entry, or of the new entry, as the disk spells it; the path as
// given when it names no place on the disk.
std::string spelled(const Place& place, const Str& given);
Node* make_entry(Node* directory, const std::string& name, bool is_directory, uint32_t attributes);
// Gives an entry its attributes; the Directory bit is the entry's own, which
// no word gives or takes.
void set_word(Node* node, uint32_t attributes);
void remove_entry(Node* node);

// The fault for this call of service on the entry called name, counting the
// call: kOk when none hits.
FsResult fault_for(Service service, const std::string& name);
void log_change(const std::string& change);
// How many whole lines the file may still hold; -1 without a limit.
int line_limit(const std::string& path);

// The attribute word a new file gets.
uint32_t new_file_attributes();

}  // namespace zelmo::fake
