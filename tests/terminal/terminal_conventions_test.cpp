// What the terminal's type, the user's settings and the locale let the
// console send, and the terminal database it reads the type's ways from.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "environment_conventions.h"
#include "terminfo.h"

namespace cirvel {
namespace {

TEST(TerminalConventions, TheRulesOfTermNoColorAndTheCharacterSet) {
  EXPECT_TRUE(TakesControlSequences(nullptr));
  EXPECT_TRUE(TakesControlSequences("xterm-256color"));
  EXPECT_TRUE(TakesControlSequences("dumb-not"));
  EXPECT_FALSE(TakesControlSequences("dumb"));
  EXPECT_TRUE(AllowsColours(nullptr));
  EXPECT_TRUE(AllowsColours(""));
  EXPECT_FALSE(AllowsColours("1"));
  EXPECT_FALSE(AllowsColours("0"));  // any value but an empty one
  EXPECT_TRUE(IsUtf8("UTF-8"));
  EXPECT_TRUE(IsUtf8("utf8"));
  EXPECT_FALSE(IsUtf8("ANSI_X3.4-1968"));
  EXPECT_FALSE(IsUtf8("ISO-8859-1"));
  EXPECT_FALSE(IsUtf8(nullptr));
}

// A folder of compiled entries written here, removed at the end.
class TerminfoFolder {
 public:
  TerminfoFolder() {
    char name[] = "/tmp/cirvel-terminfo-XXXXXX";
    if (::mkdtemp(name) != nullptr) path_ = name;
  }
  ~TerminfoFolder() {
    for (const std::string& file : files_) ::unlink(file.c_str());
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) ::rmdir(it->c_str());
    ::rmdir(path_.c_str());
  }
  TerminfoFolder(const TerminfoFolder&) = delete;
  TerminfoFolder& operator=(const TerminfoFolder&) = delete;

  const std::string& Path() const { return path_; }

  // An entry of `booleans` booleans, those in `set` present, under
  // `letter` (the name's first letter, or its code in hexadecimal).
  void Write(const std::string& letter, const std::string& name, int booleans,
             const std::vector<int>& set, int magic = 0432) {
    const std::string folder = path_ + "/" + letter;
    if (::mkdir(folder.c_str(), 0700) == 0) folders_.push_back(folder);
    const std::string names = name + "|a terminal of the tests";
    std::vector<unsigned char> bytes;
    auto put_short = [&bytes](int value) {
      bytes.push_back(static_cast<unsigned char>(value & 0xff));
      bytes.push_back(static_cast<unsigned char>(value >> 8 & 0xff));
    };
    put_short(magic);
    put_short(static_cast<int>(names.size()) + 1);
    put_short(booleans);
    put_short(0);
    put_short(0);
    put_short(0);
    bytes.insert(bytes.end(), names.begin(), names.end());
    bytes.push_back(0);
    for (int i = 0; i < booleans; ++i) {
      bool present = false;
      for (int s : set) present = present || s == i;
      bytes.push_back(present ? 1 : 0);
    }
    const std::string file = folder + "/" + name;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr) << file;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    files_.push_back(file);
  }

 private:
  std::string path_;
  std::vector<std::string> folders_, files_;
};

TEST(Terminfo, BooleanOfTheFirstEntryFoundInNcursesOrder) {
  TerminfoFolder first, second;
  ASSERT_FALSE(first.Path().empty());
  ASSERT_FALSE(second.Path().empty());
  first.Write("n", "no-erase", 37, {0, 1, 4});
  first.Write("e", "erase", 37, {1, terminfo::BackColorErase});
  first.Write("s", "short", 10, {1});
  first.Write("77", "wide", 37, {terminfo::BackColorErase}, 01036);
  first.Write("o", "odd", 37, {terminfo::BackColorErase}, 0x1234);
  second.Write("n", "no-erase", 37, {terminfo::BackColorErase});
  second.Write("l", "later", 37, {terminfo::BackColorErase});
  const std::vector<std::string> folders = {first.Path(), second.Path()};
  struct Case {
    const char* term;
    Capability bce;
  };
  const Case cases[] = {
      {"no-erase", Capability::Absent},  // the first folder's entry hides the second's
      {"erase", Capability::Present},
      {"short", Capability::Absent},  // fewer booleans stored than bce's index
      {"wide", Capability::Present},  // under "77", the code of 'w'
      {"odd", Capability::Unknown},   // no entry's magic number
      {"later", Capability::Present},
      {"missing", Capability::Unknown},
      {"../n/no-erase", Capability::Unknown},
      {"", Capability::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminfoBoolean(c.term, terminfo::BackColorErase, folders), c.bce) << c.term;
}

// The system's own entries, as ncurses compiled them: GNU screen erases in
// the default colours, xterm in the colours set.
TEST(Terminfo, TheSystemsEntriesTellBackgroundColourErase) {
  const std::vector<std::string> system = TerminfoFolders(nullptr, nullptr, nullptr);
  EXPECT_EQ(TerminfoBoolean("screen", terminfo::BackColorErase, system), Capability::Absent);
  EXPECT_EQ(TerminfoBoolean("screen-256color", terminfo::BackColorErase, system),
            Capability::Absent);
  EXPECT_EQ(TerminfoBoolean("xterm-256color", terminfo::BackColorErase, system),
            Capability::Present);
  EXPECT_EQ(TerminfoBoolean("linux", terminfo::BackColorErase, system), Capability::Present);
}

TEST(Terminfo, FoldersComeInNcursesOrder) {
  const std::vector<std::string> system = TerminfoFolders(nullptr, nullptr, nullptr);
  ASSERT_FALSE(system.empty());
  std::vector<std::string> expected = {"/mine", "/home/u/.terminfo", "/first"};
  expected.insert(expected.end(), system.begin(), system.end());
  expected.push_back("/last");
  expected.insert(expected.end(), system.begin(), system.end());
  EXPECT_EQ(TerminfoFolders("/mine", "/home/u", "/first::/last"), expected);
}

}  // namespace
}  // namespace cirvel
