#include "terminfo.h"

#include <cstdio>
#include <initializer_list>
#include <memory>

namespace cirvel {

namespace {

// Debian's, in ncurses' order.
constexpr const char* SystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// The magic numbers of an entry with 16-bit numbers and of one with 32-bit
// numbers (ncurses 6.1); both keep the booleans right after the names.
constexpr int LegacyMagic = 0432;
constexpr int WideMagic = 01036;
constexpr int HeaderBytes = 12;

void AppendSystemFolders(std::vector<std::string>& folders) {
  for (const char* folder : SystemFolders) folders.emplace_back(folder);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

Capability ReadBoolean(const std::string& path, int index) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Capability::Unknown;
  unsigned char header[HeaderBytes];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return Capability::Unknown;
  auto short_at = [&header](int i) { return header[2 * i] | header[2 * i + 1] << 8; };
  const int magic = short_at(0);
  if (magic != LegacyMagic && magic != WideMagic) return Capability::Unknown;
  const int names_bytes = short_at(1);
  const int booleans = short_at(2);
  // Booleans beyond the count the entry stores are absent.
  if (index >= booleans) return Capability::Absent;
  if (std::fseek(file.get(), HeaderBytes + names_bytes + index, SEEK_SET) != 0)
    return Capability::Unknown;
  const int value = std::fgetc(file.get());
  if (value == EOF) return Capability::Unknown;
  return value == 1 ? Capability::Present : Capability::Absent;
}

}  // namespace

std::vector<std::string> TerminfoFolders(const char* terminfo, const char* home,
                                         const char* terminfo_dirs) {
  std::vector<std::string> folders;
  if (terminfo != nullptr && *terminfo != 0) folders.emplace_back(terminfo);
  if (home != nullptr && *home != 0) folders.push_back(std::string(home) + "/.terminfo");
  if (terminfo_dirs != nullptr && *terminfo_dirs != 0) {
    std::string_view list(terminfo_dirs);
    for (;;) {
      const std::size_t colon = list.find(':');
      const std::string_view folder = list.substr(0, colon);
      if (folder.empty()) {
        AppendSystemFolders(folders);
      } else {
        folders.emplace_back(folder);
      }
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  AppendSystemFolders(folders);
  return folders;
}

Capability TerminfoBoolean(std::string_view term, int index,
                           const std::vector<std::string>& folders) {
  // A name that could leave the folder is no terminal's.
  if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..")
    return Capability::Unknown;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& folder : folders) {
    // Entries sit under their first letter, or under its hexadecimal code
    // where the file system folds case.
    for (const std::string& letter : {std::string(1, term[0]), std::string(hex)}) {
      std::string path = folder;
      path += '/';
      path += letter;
      path += '/';
      path += term;
      const Capability found = ReadBoolean(path, index);
      if (found != Capability::Unknown) return found;
    }
  }
  return Capability::Unknown;
}

}  // namespace cirvel
