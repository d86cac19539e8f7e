// What the terminal's type, the user's settings and the locale let the
// console send, and what the terminal database says of the type, in
// entries that ncurses' own compiler writes for the tests.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/terminal_conventions.h"
#include "terminal/environment_conventions.h"
#include "terminal/terminfo.h"

#if defined(CIRVEL_SANITIZED)
#include <sanitizer/lsan_interface.h>
#endif

namespace cirvel::terminal {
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

// The variables the database is found by, set for one test and put back as
// they were.
class DatabaseVariables {
 public:
  DatabaseVariables() {
    for (const char* name : Names) {
      const char* value = std::getenv(name);
      kept_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  ~DatabaseVariables() {
    for (const auto& kept : kept_) Set(kept.first, kept.second ? kept.second->c_str() : nullptr);
  }
  DatabaseVariables(const DatabaseVariables&) = delete;
  DatabaseVariables& operator=(const DatabaseVariables&) = delete;

  // Sets `name`, or unsets it for null.
  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  static constexpr const char* Names[] = {"TERM", "TERMINFO", "TERMINFO_DIRS", "HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> kept_;
};

// A folder of its own in the temporary directory, removed with all it
// holds at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    const std::filesystem::path pattern =
        std::filesystem::temp_directory_path() / "cirvel-terminfo-XXXXXX";
    std::string name = pattern.string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Compiles the terminfo source `entries` with tic into the database
// folder `folder`, as a user compiles a terminal's entry of their own.
::testing::AssertionResult Compile(const std::string& folder, const std::string& entries) {
  const std::string source = folder + ".ti";
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(source).parent_path(), made);
  std::FILE* out = std::fopen(source.c_str(), "w");
  if (out == nullptr) return ::testing::AssertionFailure() << "cannot write " << source;
  std::fputs(entries.c_str(), out);
  std::fclose(out);
  std::vector<std::string> words = {"tic", "-x", "-o", folder, source};
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, "tic", nullptr, nullptr, argv.data(), environ);
  int status = 0;
  const bool ran = failed == 0 && ::waitpid(pid, &status, 0) == pid;
  std::remove(source.c_str());
  if (!ran) return ::testing::AssertionFailure() << "tic could not be started";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "tic failed on " << entries;
  return ::testing::AssertionSuccess();
}

constexpr const char* ErasingEntries =
    "cirvel-erase|a terminal of the tests that erases in the colours set,\n"
    "\tam, bce, cols#80, lines#24,\n"
    "cirvel-plain|a terminal of the tests that erases in the default colours,\n"
    "\tam, cols#80, lines#24,\n";

// The entries above compiled into a folder of their own, which $TERMINFO
// names for the test; the variables are put back after it.
struct ErasingDatabase {
  DatabaseVariables variables;
  TemporaryFolder folder;
  bool ready = false;
  ErasingDatabase() {
    if (folder.Path().empty()) return;
    const std::string path = folder.Path() + "/terminfo";
    ready = Compile(path, ErasingEntries);
    if (ready) DatabaseVariables::Set("TERMINFO", path.c_str());
  }
};

TEST(Terminfo, BooleansOfAnEntryCompiledIntoTerminfo) {
  ErasingDatabase database;
  ASSERT_TRUE(database.ready) << "tic could not compile the test entries";
  struct Case {
    const char* term;
    const char* name;
    Capability value;
  };
  const Case cases[] = {
      {"cirvel-erase", "bce", Capability::Present},
      {"cirvel-plain", "bce", Capability::Absent},
      {"cirvel-erase", "am", Capability::Present},
      {"cirvel-erase", "cols", Capability::Unknown},  // a number, not a boolean
      {"cirvel-erase", "no-such-capability", Capability::Unknown},
      {"cirvel-unknown", "bce", Capability::Unknown},
      {"../terminfo/c/cirvel-erase", "bce", Capability::Unknown},  // no name of a path
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminfoBoolean(c.term, c.name), c.value) << c.term << " " << c.name;
}

// Two databases with an entry of one name, erasing in one and not in the
// other: the first that the user's variables name holds the entry read.
TEST(Terminfo, TheFirstDatabaseInTheUsersOrderHasTheEntry) {
  DatabaseVariables variables;
  TemporaryFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string erasing = folder.Path() + "/erasing", plain = folder.Path() + "/plain";
  const std::string home = folder.Path() + "/home";
  ASSERT_TRUE(Compile(erasing, "cirvel-either|a terminal that erases,\n\tbce,\n"));
  ASSERT_TRUE(
      Compile(home + "/.terminfo", "cirvel-either|a terminal of the home folder,\n\tam,\n"));
  ASSERT_TRUE(Compile(plain, "cirvel-either|a terminal that does not erase,\n\tam,\n"));
  const std::string erasing_then_plain = erasing + ":" + plain;
  const std::string plain_then_erasing = plain + ":" + erasing;
  const std::string system_then_plain = ":" + plain;  // an empty folder stands for the system's
  struct Case {
    const char* terminfo;
    const char* home;
    const char* terminfo_dirs;
    Capability bce;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Capability::Unknown},
      {erasing.c_str(), home.c_str(), nullptr,
       Capability::Present},                                         // $TERMINFO before ~/.terminfo
      {nullptr, home.c_str(), erasing.c_str(), Capability::Absent},  // ~/.terminfo before the list
      {nullptr, nullptr, erasing_then_plain.c_str(), Capability::Present},
      {nullptr, nullptr, plain_then_erasing.c_str(), Capability::Absent},
      {nullptr, nullptr, system_then_plain.c_str(), Capability::Absent},
      {plain.c_str(), nullptr, erasing.c_str(), Capability::Absent},
  };
  // libtinfo keeps a copy of the variables' values it last read, and drops
  // without freeing those that a change of them replaces; a program's own
  // variables do not change under it.
#if defined(CIRVEL_SANITIZED)
  const __lsan::ScopedDisabler changes_of_the_variables;
#endif
  for (const Case& c : cases) {
    DatabaseVariables::Set("TERMINFO", c.terminfo);
    DatabaseVariables::Set("HOME", c.home);
    DatabaseVariables::Set("TERMINFO_DIRS", c.terminfo_dirs);
    EXPECT_EQ(TerminfoBoolean("cirvel-either", "bce"), c.bce)
        << "TERMINFO=" << (c.terminfo ? c.terminfo : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)")
        << " TERMINFO_DIRS=" << (c.terminfo_dirs ? c.terminfo_dirs : "(unset)");
  }
}

// The system's own entries, as Debian's ncurses ships them: GNU screen
// erases in the default colours, xterm and the Linux console in the
// colours set.
TEST(Terminfo, TheSystemsEntriesTellBackgroundColourErase) {
  DatabaseVariables variables;
  EXPECT_EQ(TerminfoBoolean("screen", "bce"), Capability::Absent);
  EXPECT_EQ(TerminfoBoolean("screen-256color", "bce"), Capability::Absent);
  EXPECT_EQ(TerminfoBoolean("xterm-256color", "bce"), Capability::Present);
  EXPECT_EQ(TerminfoBoolean("linux", "bce"), Capability::Present);
}

// What the console opens with: a type the database does not know is taken
// to erase as xterm does.
TEST(TerminalConventions, BackgroundColourEraseOfTheEnvironmentsTerminal) {
  ErasingDatabase database;
  ASSERT_TRUE(database.ready) << "tic could not compile the test entries";
  struct Case {
    const char* term;
    bool erases;
  };
  for (const Case& c : {Case{"cirvel-erase", true}, Case{"cirvel-plain", false},
                        Case{"cirvel-unknown", true}, Case{"", true}, Case{nullptr, true}}) {
    DatabaseVariables::Set("TERM", c.term);
    EXPECT_EQ(ConventionsOfEnvironment().background_colour_erase, c.erases)
        << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace cirvel::terminal
