#include "rtm/loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "console/text.h"
#include "rtm/boundary_fingerprint.h"

// This program's own ELF header, placed by the linker: its machine, word
// size and byte order are the ones a module must have.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace snail::rtm {
namespace {

namespace fs = std::filesystem;

// Where the build puts the module: its file name, and its folder in an
// install, relative to the program's folder.
constexpr const char* kModuleName = SNAIL_RTM_MODULE_NAME;
constexpr const char* kInstalledFolder = SNAIL_RTM_MODULE_FOLDER;

constexpr const char* kPrefix = "cannot load the run-time module";

// A name from outside, fit for a message: control characters and bytes that
// are no valid UTF-8 become '?', so that none reaches the terminal as a code.
std::string SafeText(std::string_view text) {
  std::string safe;
  for (std::size_t at = 0; at < text.size();) {
    const int length = Utf8SequenceLength(static_cast<unsigned char>(text[at]));
    const std::string_view sequence = text.substr(at, std::max(length, 1));
    const std::optional<char32_t> character = DecodeUtf8Sequence(sequence);
    const bool control =
        character && (*character < 0x20 || (*character >= 0x7F && *character < 0xA0));
    if (character && !control) {
      safe += sequence;
      at += sequence.size();
    } else {
      safe += '?';
      ++at;
    }
  }
  return safe;
}

std::string Refusal(const std::string& path, const std::string& reason) {
  return std::string(kPrefix) + " " + SafeText(path) + ": " + reason;
}

// The folder of the running program, from the kernel; nothing when unknown.
std::optional<fs::path> ProgramFolder(std::string& error) {
  char target[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target || target[0] != '/') {
    error = std::string(kPrefix) + ": cannot tell where this program is (/proc/self/exe: " +
            (length < 0 ? std::strerror(errno) : "no usable path") + ")";
    return std::nullopt;
  }
  return fs::path(std::string(target, static_cast<std::size_t>(length))).parent_path();
}

bool Read(int file, void* into, std::size_t size, std::uint64_t offset) {
  return pread(file, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// Whether every loadable segment lies within the file; the loader maps them,
// and a part beyond the end would fault when touched.
bool SegmentsWithin(int file, const ElfW(Ehdr) & header, std::uint64_t fileSize) {
  const std::uint64_t tableEnd =
      header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (header.e_phoff > fileSize || tableEnd > fileSize) return false;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!Read(file, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return false;
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_LOAD) continue;
    if (segment.p_offset > fileSize || segment.p_filesz > fileSize - segment.p_offset) return false;
  }
  return true;
}

// What keeps the open file from being loaded by this program, or nothing.
std::optional<std::string> Unloadable(int file) {
  struct stat status {};
  if (fstat(file, &status) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);
  ElfW(Ehdr) header{};
  const unsigned char* ident = header.e_ident;
  if (!Read(file, &header, EI_NIDENT, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
    return "not an ELF file";
  const unsigned char* own = __ehdr_start.e_ident;
  if (ident[EI_CLASS] != own[EI_CLASS] || ident[EI_DATA] != own[EI_DATA])
    return "built for another word size or byte order";
  if (!Read(file, &header, sizeof header, 0) || ident[EI_VERSION] != EV_CURRENT)
    return "a damaged ELF header";
  if (header.e_machine != __ehdr_start.e_machine) return "built for another machine";
  if (header.e_type != ET_DYN) return "not a shared object";
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0) return "no segments to load";
  if (!SegmentsWithin(file, header, fileSize)) return "truncated: a segment lies beyond its end";
  return std::nullopt;
}

std::string Hex(std::uint64_t value) {
  char text[19];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

// Whether every function of the table is there: after its head the table
// holds function pointers only.
bool Filled(const SnailRtmTable& table) {
  using Slot = void (*)();
  const auto* bytes = reinterpret_cast<const unsigned char*>(&table);
  for (std::size_t at = offsetof(SnailRtmTable, runOnTerminal); at < sizeof table;
       at += sizeof(Slot)) {
    Slot slot = nullptr;
    std::memcpy(&slot, bytes + at, sizeof slot);
    if (slot == nullptr) return false;
  }
  return true;
}

// What keeps the module's table from fitting this program, or nothing. The
// head is read in its fixed order: version, fingerprint, size.
std::optional<std::string> Misfit(const SnailRtmTable* table) {
  if (table == nullptr) return "not this program's module: its entry gives no table";
  if (table->version != SNAIL_RTM_VERSION)
    return "another version: the module is version " + std::to_string(table->version) +
           ", this program needs version " + std::to_string(SNAIL_RTM_VERSION);
  if (table->fingerprint != SNAIL_RTM_FINGERPRINT)
    return "another interface: the module's fingerprint is " + Hex(table->fingerprint) +
           ", this program's is " + Hex(SNAIL_RTM_FINGERPRINT);
  if (table->size < sizeof(SnailRtmTable))
    return "its entry table is too small: " + std::to_string(table->size) +
           " bytes, this program needs " + std::to_string(sizeof(SnailRtmTable));
  if (!Filled(*table)) return "its entry table has empty slots";
  return std::nullopt;
}

// Checks and loads the module at path, from the file already open there.
LoadResult Load(const std::string& path, int file) {
  if (const std::optional<std::string> reason = Unloadable(file))
    return {nullptr, Refusal(path, "not a loadable module (" + *reason + ")")};
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return {nullptr, Refusal(path, "not a loadable module (" +
                                       SafeText(reason != nullptr ? reason : "unknown") + ")")};
  }
  const auto entry = reinterpret_cast<SnailRtmEntry>(dlsym(handle, SNAIL_RTM_ENTRY));
  const SnailRtmTable* table = entry != nullptr ? entry() : nullptr;
  const std::optional<std::string> misfit =
      entry == nullptr ? "not this program's module: it has no entry " SNAIL_RTM_ENTRY
                       : Misfit(table);
  if (misfit) {
    dlclose(handle);
    return {nullptr, Refusal(path, *misfit)};
  }
  return {table, {}};
}

}  // namespace

LoadResult LoadModule() {
  std::string error;
  const std::optional<fs::path> folder = ProgramFolder(error);
  if (!folder) return {nullptr, error};
  const std::string candidates[] = {
      (*folder / kModuleName).string(),
      (*folder / kInstalledFolder / kModuleName).lexically_normal().string()};
  for (const std::string& path : candidates) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file < 0 && (errno == ENOENT || errno == ENOTDIR)) continue;
    if (file < 0)
      return {nullptr, Refusal(path, std::string("not a loadable module (cannot be read: ") +
                                         std::strerror(errno) + ")")};
    LoadResult result = Load(path, file);
    close(file);
    return result;
  }
  return {nullptr, std::string(kPrefix) + ": not found at " + SafeText(candidates[0]) + " nor " +
                       SafeText(candidates[1])};
}

}  // namespace snail::rtm
