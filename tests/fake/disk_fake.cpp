// The disk of the fake platform: a tree of entries in memory, the paths that
// name them, the faults to inject and the log of changes.
#include <map>
#include <utility>

#include "platform/filesys.h"
#include "platform/posix/wildcard_posix.h"
#include "tests/fake/parts_fake.h"

namespace zelmo::fake {

namespace {

// All the disk's state, held once for the whole program through disk(); reset_disk replaces it
// whole, so every field starts each test from its default here.
struct Disk {
  // Read by windows(), so every path syntax and case rule in these files follows this field.
  Flavour flavour = Flavour::kWindows;
  // The roots: one per drive letter on Windows, '\\' alone on Linux.
  std::map<char, std::unique_ptr<Node>> roots;
  // The current directory of each root; current_root is the current drive.
  std::map<char, std::string> current;
  // reset_disk sets this to the flavour's one root: 'C' on Windows, '\\' on Linux.
  char current_root = 'C';
  // Kept in the order injected; fault_for returns the result of the first one that matches a call.
  std::vector<Fault> faults;
  // Counts per service and folded name, plus one reserved key per service that counts calls on
  // every name.
  std::map<std::pair<Service, std::string>, int> calls;
  // Keyed by the folded path, so on Windows a limit set in any case reaches the file.
  std::map<std::string, int> line_limits;
  std::vector<std::string> log;
};

// A function-local static, built on first use and shared by every part of the fake platform.
Disk& disk() {
  static Disk d;
  return d;
}

// The key of a name for comparisons: folded where the flavour finds names
// in any case.
std::string key_of(const std::string& name) {
  // On Linux the key is the name itself, so "a.txt" and "A.TXT" count apart; on Windows both fold
  // to one upcased key.
  if (!windows()) return name;
  return std::string(upcase(Str(name)).view());
}

// Splits on backslashes and drops empty parts, so "DATA\\\\A.TXT\\" gives {"DATA", "A.TXT"} and ""
// gives no parts at all.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The root an absolute path begins at and its parts; false when the path is
// no absolute path of this disk.
bool parse(const Str& path, Node*& root, std::vector<std::string>& parts) {
  // Relative paths are made absolute from the current directory before the checks below.
  std::string text(FEXPAND(path).view());
  size_t from = 0;
  char letter = '\\';
  if (windows()) {
    // Needs "X:\\" at the start: "c:\\DATA" gives root 'C' and parts from index 3; a drive with no
    // root fails at the lookup below.
    if (text.size() < 3 || text[1] != ':' || text[2] != '\\') return false;
    letter = upcase(text[0]);
    from = 3;
  } else {
    // One leading backslash only; a path starting with two is refused.
    if (text.empty() || text[0] != '\\' || text.starts_with("\\\\")) return false;
    from = 1;
  }
  auto it = disk().roots.find(letter);
  if (it == disk().roots.end()) return false;
  root = it->second.get();
  // "C:\\DATA\\A.TXT" gives parts {"DATA", "A.TXT"}; "C:\\" gives no parts, which names the root
  // itself.
  parts = split(text.substr(from));
  return true;
}

std::string root_path(char letter) { return letter == '\\' ? "\\" : std::string(1, letter) + ":\\"; }

// A linear search of the roots; a node that is no root gets '\\'.
char root_letter(const Node* root) {
  for (const auto& [letter, node] : disk().roots)
    if (node.get() == root) return letter;
  return '\\';
}

// The entry at a path of the disk, made with its missing directories.
Node* make_path(const std::string& path, bool is_directory, uint32_t attributes) {
  Node* root = nullptr;
  std::vector<std::string> parts;
  if (!parse(Str(path), root, parts)) return nullptr;
  Node* at = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    // Where names have a case, a name made in another case is another entry.
    Node* next = entry_named(at, parts[i]);
    // entry_named may match in another case on Linux, so only an exact spelling is reused there;
    // on Windows any case is.
    if (next != nullptr && !windows() && next->name != parts[i]) next = nullptr;
    // Every part but the last is made a directory; only the last takes is_directory and the
    // attributes, and an entry that already exists keeps its own.
    if (next == nullptr) next = make_entry(at, parts[i], !last || is_directory, last ? attributes : 0);
    at = next;
  }
  return at;
}

// Goes through locate, so a test's queries follow the same case rules as the engine's calls.
Node* node_at(const std::string& path) { return locate(Str(path)).node; }

}  // namespace

bool windows() { return disk().flavour == Flavour::kWindows; }

uint32_t new_file_attributes() { return windows() ? uint32_t{kArchive} : 0; }

// Searches and open files hold pointers into the tree, so they are dropped before the tree they
// point into is replaced.
void reset_disk(Flavour flavour) {
  reset_files();
  // Clears roots, faults, call counts, line limits and the log together.
  disk() = Disk();
  disk().flavour = flavour;
  char letter = flavour == Flavour::kWindows ? 'C' : '\\';
  auto root = std::make_unique<Node>();
  root->directory = true;
  root->attributes = kDirectory;
  disk().roots[letter] = std::move(root);
  disk().current[letter] = root_path(letter);
  disk().current_root = letter;
}

// On Linux an exact spelling wins; otherwise the first entry, in creation order, that SAME_NAME
// accepts. Linux with "a.txt" and "A.txt": "A.txt" finds the second, "A.TXT" whichever SAME_NAME
// accepts first.
Node* entry_named(Node* directory, const std::string& name) {
  if (directory == nullptr || !directory->directory) return nullptr;
  if (!windows()) {
    if (Node* exact = entry_spelled(directory, name)) return exact;
  }
  for (const auto& entry : directory->entries)
    if (posix::SAME_NAME(entry->name, name)) return entry.get();
  return nullptr;
}

// Compares bytes exactly; directory must not be null.
Node* entry_spelled(const Node* directory, const std::string& name) {
  for (const auto& entry : directory->entries)
    if (entry->name == name) return entry.get();
  return nullptr;
}

// A path that is empty or does not parse gives an empty Place; every part but the last must be an
// existing directory. With C:\\DATA present, "C:\\DATA\\A.TXT" gives {DATA, "A.TXT", nullptr} when
// A.TXT is missing.
Place locate(const Str& path) {
  Node* root = nullptr;
  std::vector<std::string> parts;
  if (path.empty() || !parse(path, root, parts)) return Place();
  // The root is its own directory, with an empty name; callers that need a name refuse this.
  if (parts.empty()) return Place{root, "", root};
  Node* at = root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    at = entry_named(at, parts[i]);
    if (at == nullptr || !at->directory) return Place();
  }
  return Place{at, parts.back(), entry_named(at, parts.back())};
}

Node* directory_at(const Str& path) {
  Node* node = locate(path).node;
  return node != nullptr && node->directory ? node : nullptr;
}

// Builds from the root down: A.TXT in DATA on C gives "C:\\" then "C:\\DATA" then
// "C:\\DATA\\A.TXT".
std::string path_of(const Node* node) {
  if (node->parent == nullptr) return root_path(root_letter(node));
  return path_of(node->parent, node->name);
}

std::string path_of(const Node* directory, const std::string& name) {
  std::string path = path_of(directory);
  // A root path already ends in a backslash, so none is doubled.
  if (!path.ends_with('\\')) path += '\\';
  return path + name;
}

// An existing entry goes by the disk's spelling: "c:\\data\\a.txt" for DATA\\A.TXT gives
// "C:\\DATA\\A.TXT", so faults and the log match whatever case the call used.
std::string spelled(const Place& place, const Str& given) {
  if (place.node != nullptr) return path_of(place.node);
  if (place.directory != nullptr) return path_of(place.directory, place.name);
  return std::string(given.view());
}

// It does not look for an entry of the same name; callers look first. Appending keeps creation
// order, the order searches report.
Node* make_entry(Node* directory, const std::string& name, bool is_directory, uint32_t attributes) {
  auto node = std::make_unique<Node>();
  node->name = name;
  node->directory = is_directory;
  // Must follow the line above: set_word reads directory to give or clear the Directory bit.
  set_word(node.get(), attributes);
  node->parent = directory;
  directory->entries.push_back(std::move(node));
  return directory->entries.back().get();
}

void set_word(Node* node, uint32_t attributes) {
  // A directory given kHidden stores kHidden|kDirectory; a file given kDirectory loses that bit.
  node->attributes = node->directory ? (attributes | kDirectory) : (attributes & ~uint32_t{kDirectory});
}

// Erasing the owning pointer destroys the entry and all beneath it; node must have a parent, so a
// root cannot be removed.
void remove_entry(Node* node) {
  auto& entries = node->parent->entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->get() == node) {
      entries.erase(it);
      return;
    }
  }
}

FsResult fault_for(Service service, const std::string& name) {
  // Both counts rise on every call, matched or not, so calls() sees each one and nth counts from
  // the first call on that name or on any.
  int for_name = ++disk().calls[{service, key_of(name)}];
  int for_any = ++disk().calls[{service, std::string("\x01any")}];
  for (const Fault& f : disk().faults) {
    if (f.service != service) continue;
    bool any = f.name.empty();
    if (!any && key_of(f.name) != key_of(name)) continue;
    // Fault{kWrite, "", 2} fails the second write on any file; Fault{kWrite, "C:\\A.TXT"} with nth
    // 0 fails every write to that file.
    int count = any ? for_any : for_name;
    if (f.nth == 0 || f.nth == count) return f.result;
  }
  return kOk;
}

void log_change(const std::string& change) { disk().log.push_back(change); }

// -1 when no limit was set for this path.
int line_limit(const std::string& path) {
  auto it = disk().line_limits.find(key_of(path));
  return it == disk().line_limits.end() ? -1 : it->second;
}

// ---- The control of the tests.

void add_dir(const std::string& path, uint32_t attributes) { make_path(path, true, attributes); }

// A path that does not parse or names a missing drive makes nothing; an existing file gets its
// content replaced.
void add_file(const std::string& path, uint32_t attributes, const std::string& content) {
  Node* node = make_path(path, false, attributes);
  if (node != nullptr) node->content = content;
}

// Goes through CHDIR, so it counts as a Chdir call and an injected Chdir fault leaves the current
// directory as it was.
void set_current_dir(const std::string& path) { zelmo::CHDIR(Str(path)); }

bool exists(const std::string& path) { return node_at(path) != nullptr; }

uint32_t attributes(const std::string& path) {
  Node* node = node_at(path);
  return node == nullptr ? 0 : node->attributes;
}

std::string content(const std::string& path) {
  Node* node = node_at(path);
  return node == nullptr ? std::string() : node->content;
}

void inject(const Fault& fault) { disk().faults.push_back(fault); }

void fill_disk_after_lines(const std::string& path, int lines) { disk().line_limits[key_of(path)] = lines; }

// An empty name reads the count of calls on any name; any other is folded as fault_for folds it.
int calls(Service service, const std::string& name) {
  auto it = disk().calls.find({service, name.empty() ? std::string("\x01any") : key_of(name)});
  return it == disk().calls.end() ? 0 : it->second;
}

std::vector<std::string> changes() { return disk().log; }

}  // namespace zelmo::fake

// The disk as the process sees it: its current directories.
namespace zelmo {

// Drive 0 is the current drive; 1 is A, so 3 gives 'C'. On Linux any other drive gives an empty
// Str.
Str GETDIR(uint8_t drive) {
  char letter = fake::disk().current_root;
  if (drive != 0) {
    if (!fake::windows()) return Str();
    letter = static_cast<char>('A' + drive - 1);
  }
  auto it = fake::disk().current.find(letter);
  return it == fake::disk().current.end() ? Str() : Str(it->second);
}

bool HAS_DRIVES() { return fake::windows(); }

bool CASE_MATTERS() { return !fake::windows(); }

int CHDIR(const Str& dir) {
  // An empty path succeeds without changing or counting anything.
  if (dir.empty()) return 0;
  // The fault check comes first, so it counts even a path that names no directory.
  if (FsResult fault = fake::fault_for(fake::Service::kChdir, fake::spelled(fake::locate(dir), dir)))
    return fault;
  fake::Node* node = fake::directory_at(dir);
  if (node == nullptr) return kNotFound;
  fake::Node* root = node;
  while (root->parent != nullptr) root = root->parent;
  char letter = fake::root_letter(root);
  fake::disk().current[letter] = fake::path_of(node);
  fake::disk().current_root = letter;
  return 0;
}

}  // namespace zelmo
