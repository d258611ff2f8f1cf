// The Linux machine's DOS view on a scratch tree of its own (made once, under
// TMPDIR, removed at exit): the first line of the input is the start directory
// below the tree, each further line a call: "c PATH" changes directory,
// "a PATH" asks for attributes, "s L" selects a drive, "p LIST" turns a host
// PATH below the tree into a DOS list, "d L" asks for a drive's directory,
// "m LETTERS" gives the drives again as those of the letters (of C, D, E, Z).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/linux/dos_view.h"
#include "platform/linux/file_answers.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;

// C: with Util/Bin, a file, odd names and links; D: empty; E: inside C:; Z: missing.
const std::string& Tree() {
  // Never destroyed: the removal at exit still needs it.
  static const std::string& root = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/volgauge-fuzz-dos-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fuzz::Broken("cannot make the scratch tree", pattern);
    fs::create_directories(pattern + "/c/Util/Bin");
    fs::create_directories(pattern + "/c/Mixed Case/A.B");
    fs::create_directories(pattern + "/c/Gr\xC3\xBC\xC3\x9F" "e");
    fs::create_directories(pattern + "/d");
    std::ofstream(pattern + "/c/Util/VOLGAUGE.DOC") << "x";
    std::ofstream(pattern + "/c/volgauge.doc") << "x";
    fs::create_directory_symlink("../d", pattern + "/c/ToD");
    fs::create_directory_symlink(".", pattern + "/c/Loop");
    fs::create_symlink("nowhere", pattern + "/c/Dangling");
    std::atexit([] { fs::remove_all(Tree()); });
    return pattern;
  }());
  return root;
}

std::map<char, std::string> DrivesOf(const std::string& letters) {
  const std::map<char, std::string> all = {
      {'C', Tree() + "/c"}, {'D', Tree() + "/d"}, {'E', Tree() + "/c/Util"}, {'Z', Tree() + "/z"}};
  std::map<char, std::string> drives;
  for (const char letter : letters)
    if (all.count(letter)) drives[letter] = all.at(letter);
  return drives;
}

bool Inside(const std::string& path, const std::string& root) {
  return path == root || path.rfind(root + "/", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = fuzz::Split(data, size, '\n');
  linux_machine::DirectFileCalls calls;
  const std::string start = Tree() + "/" + lines[0];
  linux_machine::DosView dos(DrivesOf("CDEZ"), start, calls);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 2) continue;
    const std::string arg = line.substr(2);
    const char letter = arg.empty() ? 0 : arg[0];
    uint16_t attributes = 0;
    switch (line[0]) {
      case 'c': dos.ChangeDirectory(arg); break;
      case 'a': dos.FileAttributes(arg, attributes); break;
      case 's': dos.SelectDrive(letter); break;
      case 'd': (void)dos.DosDirectory(letter); break;
      case 'm': dos.SetDrives(DrivesOf(arg)); break;
      case 'p': {
        std::string list, entry;
        std::stringstream entries(arg);
        while (std::getline(entries, entry, ':')) list += Tree() + "/" + entry + ":";
        fuzz::CheckOneLine(dos.DosSearchList(list), "the DOS list is one line");
        break;
      }
      default: break;
    }
    // Wherever the calls lead, the process's directory for the program is the
    // start or one inside the current drive.
    const std::string host = dos.CurrentHostDirectory();
    const std::string root = dos.TitleDirectory(dos.CurrentDrive());
    fuzz::Check(host == start || host == "/" || (!root.empty() && Inside(host, root)),
                "the current directory stays inside its drive", host);
  }
  return 0;
}
