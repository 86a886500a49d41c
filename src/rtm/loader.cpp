#include "rtm/loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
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
#include <string>
#include <system_error>
#include <utility>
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

// What a check reads of an ELF file first, once: its size, its header and
// its program headers.
struct ElfFile {
  std::uint64_t size = 0;
  ElfW(Ehdr) header{};
  std::vector<ElfW(Phdr)> segments;
};

// Reads the program headers; false when they do not lie whole within the
// file, or one of its loadable segments does not (the loader maps them, and
// a part beyond the end would fault when touched).
bool ReadSegments(int file, ElfFile& elf) {
  const ElfW(Ehdr)& header = elf.header;
  const std::uint64_t tableEnd =
      header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (header.e_phoff > elf.size || tableEnd > elf.size) return false;
  elf.segments.resize(header.e_phnum);
  if (!Read(file, elf.segments.data(), elf.segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return false;
  for (const ElfW(Phdr) & segment : elf.segments) {
    if (segment.p_type != PT_LOAD) continue;
    if (segment.p_offset > elf.size || segment.p_filesz > elf.size - segment.p_offset) return false;
  }
  return true;
}

// What keeps the open file from being loaded by this program, or nothing;
// reads its size, header and program headers into elf.
std::optional<std::string> Unloadable(int file, ElfFile& elf) {
  struct stat status {};
  if (fstat(file, &status) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  elf.size = static_cast<std::uint64_t>(status.st_size);
  ElfW(Ehdr)& header = elf.header;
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
  if (!ReadSegments(file, elf)) return "truncated: a segment lies beyond its end";
  return std::nullopt;
}

// Who may change the module: root, whoever runs the program, and the owner
// of the program's own file.
struct Trusted {
  uid_t user;
  uid_t programOwner;

  bool Has(uid_t owner) const { return owner == 0 || owner == user || owner == programOwner; }
};

// Why someone else could change what stands there, or nothing. In a folder
// whose sticky bit is set (as /tmp) others may add names, but not rename or
// remove those that are not theirs.
std::optional<std::string> OpenToOthers(const struct stat& status, const Trusted& trusted) {
  if (!trusted.Has(status.st_uid)) return "is owned by user " + std::to_string(status.st_uid);
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0) return std::nullopt;
  if (S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) return std::nullopt;
  return (status.st_mode & S_IWOTH) != 0 ? "is writable by anyone" : "is writable by its group";
}

// Why the folder or any folder above it, as they really lie, may have been
// changed by someone other than those trusted, or nothing.
std::optional<std::string> UntrustedFolders(fs::path folder, const Trusted& trusted) {
  struct stat status {};
  for (;;) {
    if (stat(folder.c_str(), &status) != 0)
      return SafeText(folder.string()) + " cannot be checked: " + std::strerror(errno);
    if (const std::optional<std::string> reason = OpenToOthers(status, trusted))
      return SafeText(folder.string()) + " " + *reason;
    if (folder == folder.root_path()) return std::nullopt;
    folder = folder.parent_path();
  }
}

// Why the module at path, whose open file has that status, may have been
// changed by someone other than those trusted, or nothing: the file, the
// folders on the way to its name, and, where that name is a link, the
// folders on the way to the file it leads to.
std::optional<std::string> Untrusted(const std::string& path, const struct stat& status) {
  struct stat program {};
  if (stat("/proc/self/exe", &program) != 0)
    return std::string("cannot be checked: ") + std::strerror(errno);
  const Trusted trusted{geteuid(), program.st_uid};
  if (const std::optional<std::string> reason = OpenToOthers(status, trusted))
    return "the file " + *reason;
  std::error_code error;
  const fs::path named = fs::canonical(fs::path(path).parent_path(), error);
  if (error) return "its folder cannot be checked: " + error.message();
  if (std::optional<std::string> reason = UntrustedFolders(named, trusted)) return reason;
  if (!fs::is_symlink(path, error) && !error) return std::nullopt;
  const fs::path real = fs::canonical(path, error).parent_path();
  if (error) return "its folder cannot be checked: " + error.message();
  return real == named ? std::nullopt : UntrustedFolders(real, trusted);
}

// The parts of the file that loading and checking it read, as first and
// last byte plus one, in order: the ELF header, the loadable segments (which
// hold the program headers, the dynamic symbols and the notes) and the table
// of sections. Debugging data and the full symbol table stay out. Parts less
// than a page apart (the segments' alignment) are copied as one.
std::vector<std::pair<std::uint64_t, std::uint64_t>> PartsToCopy(const ElfFile& elf) {
  const ElfW(Ehdr)& header = elf.header;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> parts{
      {0, header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr))}};
  for (const ElfW(Phdr) & segment : elf.segments)
    if (segment.p_type == PT_LOAD)
      parts.emplace_back(segment.p_offset, segment.p_offset + segment.p_filesz);
  const std::uint64_t sectionsEnd =
      header.e_shoff + std::uint64_t{header.e_shnum} * header.e_shentsize;
  if (header.e_shoff < elf.size && sectionsEnd <= elf.size)
    parts.emplace_back(header.e_shoff, sectionsEnd);
  std::sort(parts.begin(), parts.end());
  constexpr std::uint64_t kPage = 4096;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
  for (const auto& part : parts) {
    if (!merged.empty() && part.first <= merged.back().second + kPage)
      merged.back().second = std::max(merged.back().second, part.second);
    else
      merged.push_back(part);
  }
  return merged;
}

// Copies bytes at to end of the file to the same offsets of the copy: in
// the kernel where it can, through a buffer where it cannot. False, with the
// reason, when the file ends early or either side fails.
bool CopyPart(int file, int copy, std::uint64_t at, std::uint64_t end, std::string& reason) {
  bool inKernel = lseek(copy, static_cast<off_t>(at), SEEK_SET) >= 0;
  char buffer[65536];
  while (at < end) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, end - at));
    ssize_t count = -1;
    if (inKernel) {
      off_t from = static_cast<off_t>(at);
      count = sendfile(copy, file, &from, static_cast<std::size_t>(end - at));
      if (count < 0 && (errno == EINVAL || errno == ENOSYS)) {
        inKernel = false;
        continue;
      }
    } else {
      count = pread(file, buffer, size, static_cast<off_t>(at));
      if (count > 0 &&
          pwrite(copy, buffer, static_cast<std::size_t>(count), static_cast<off_t>(at)) != count)
        count = -1;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      reason = count == 0 ? std::string("changed while it was read")
                          : std::string("cannot be copied: ") + std::strerror(errno);
      return false;
    }
    at += static_cast<std::uint64_t>(count);
  }
  return true;
}

// A copy that nobody can change of those parts of the open file, each at
// its own offset, from which the module is checked and loaded: what runs is
// what was checked, even if the file is replaced, truncated or rewritten
// meanwhile. -1, with the reason, when none can be made.
int SealedCopy(int file, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& parts,
               std::string& reason) {
  const int copy = memfd_create("snail-rtm module", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (copy < 0) {
    reason = std::string("cannot be copied: ") + std::strerror(errno);
    return -1;
  }
  for (auto [at, end] : parts) {
    if (!CopyPart(file, copy, at, end, reason)) {
      close(copy);
      return -1;
    }
  }
  if (fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    reason = std::string("cannot be sealed: ") + std::strerror(errno);
    close(copy);
    return -1;
  }
  return copy;
}

std::string Hex(std::uint64_t value) {
  char text[19];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

// The module's note, read from the file's note segments; nothing when it
// carries none.
std::optional<SnailRtmNote> FindNote(int file, const std::vector<ElfW(Phdr)>& segments) {
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_NOTE) continue;
    // Notes follow each other, each padded to 4 bytes.
    for (std::uint64_t at = 0; at + 12 <= segment.p_filesz;) {
      std::uint32_t head[3];
      if (!Read(file, head, sizeof head, segment.p_offset + at)) break;
      const std::uint64_t nameEnd = 12 + ((std::uint64_t{head[0]} + 3) & ~std::uint64_t{3});
      const std::uint64_t end = nameEnd + ((std::uint64_t{head[1]} + 3) & ~std::uint64_t{3});
      if (end > segment.p_filesz - at) break;
      SnailRtmNote note{};
      if (head[0] == sizeof SNAIL_RTM_NOTE_NAME && head[1] == 16 &&
          head[2] == SNAIL_RTM_NOTE_TYPE && Read(file, &note, sizeof note, segment.p_offset + at) &&
          std::memcmp(note.name, SNAIL_RTM_NOTE_NAME, sizeof SNAIL_RTM_NOTE_NAME) == 0)
        return note;
      at += end;
    }
  }
  return std::nullopt;
}

// What keeps a module with this head from fitting this program, or
// nothing. The head is read in its fixed order: version, fingerprint, size.
std::optional<std::string> Misfit(std::uint32_t version, std::uint64_t fingerprint,
                                  std::uint32_t size) {
  if (version != SNAIL_RTM_VERSION)
    return "another version: the module is version " + std::to_string(version) +
           ", this program needs version " + std::to_string(SNAIL_RTM_VERSION);
  if (fingerprint != SNAIL_RTM_FINGERPRINT)
    return "another interface: the module's fingerprint is " + Hex(fingerprint) +
           ", this program's is " + Hex(SNAIL_RTM_FINGERPRINT);
  if (size < sizeof(SnailRtmTable))
    return "its entry table is too small: " + std::to_string(size) + " bytes, this program needs " +
           std::to_string(sizeof(SnailRtmTable));
  return std::nullopt;
}

// The module's entry as its dynamic symbols define it, when they define it
// as something the program can look up: global or weak, default visibility.
std::optional<ElfW(Sym)> FindEntry(int file, const ElfW(Ehdr) & header, std::uint64_t fileSize) {
  if (header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shnum == 0) return std::nullopt;
  std::vector<ElfW(Shdr)> sections(header.e_shnum);
  if (!Read(file, sections.data(), sections.size() * sizeof(ElfW(Shdr)), header.e_shoff))
    return std::nullopt;
  const auto within = [fileSize](const ElfW(Shdr) & section) {
    return section.sh_offset <= fileSize && section.sh_size <= fileSize - section.sh_offset;
  };
  for (const ElfW(Shdr) & table : sections) {
    if (table.sh_type != SHT_DYNSYM || table.sh_entsize != sizeof(ElfW(Sym)) ||
        table.sh_link >= sections.size() || !within(table) || !within(sections[table.sh_link]))
      continue;
    std::vector<ElfW(Sym)> symbols(table.sh_size / sizeof(ElfW(Sym)));
    std::string names(sections[table.sh_link].sh_size, '\0');
    if (!Read(file, symbols.data(), symbols.size() * sizeof(ElfW(Sym)), table.sh_offset) ||
        !Read(file, names.data(), names.size(), sections[table.sh_link].sh_offset))
      return std::nullopt;
    for (const ElfW(Sym) & symbol : symbols) {
      if (symbol.st_name >= names.size() ||
          std::string_view(names.c_str() + symbol.st_name) != SNAIL_RTM_ENTRY)
        continue;
      const int binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
          ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT)
        return std::nullopt;
      return symbol;
    }
  }
  return std::nullopt;
}

// Where in the file lie the size bytes that the module will hold at address
// once loaded; nothing unless they all come from the file's part of one
// loadable segment.
std::optional<std::uint64_t> FileOffset(const std::vector<ElfW(Phdr)>& segments,
                                        std::uint64_t address, std::uint64_t size) {
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_LOAD || address < segment.p_vaddr) continue;
    const std::uint64_t at = address - segment.p_vaddr;
    if (at <= segment.p_filesz && size <= segment.p_filesz - at) return segment.p_offset + at;
  }
  return std::nullopt;
}

bool ReadLoaded(int file, const std::vector<ElfW(Phdr)>& segments, std::uint64_t address,
                void* into, std::size_t size) {
  const std::optional<std::uint64_t> at = FileOffset(segments, address, size);
  return at && Read(file, into, size, *at);
}

// Whether address lies in the module's code: in the file's part of an
// executable loadable segment.
bool InCode(const std::vector<ElfW(Phdr)>& segments, std::uint64_t address) {
  return std::any_of(segments.begin(), segments.end(), [address](const ElfW(Phdr) & segment) {
    return segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0 &&
           address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz;
  });
}

// The relocation type that sets a word to the module's base plus an addend,
// for each machine this program knows it on. Not MIPS, whose relocations
// pack several types, nor the first 64-bit PowerPC interface, where a
// function's address is that of a descriptor in data.
struct RelativeOf {
  ElfW(Half) machine;
  std::uint32_t type;
};
constexpr RelativeOf kRelativeTypes[] = {
    {EM_X86_64, R_X86_64_RELATIVE},   {EM_386, R_386_RELATIVE},
    {EM_AARCH64, R_AARCH64_RELATIVE}, {EM_ARM, R_ARM_RELATIVE},
    {EM_RISCV, R_RISCV_RELATIVE},     {EM_S390, R_390_RELATIVE},
    {EM_LOONGARCH, R_LARCH_RELATIVE}, {EM_PPC, R_PPC_RELATIVE},
    {EM_SPARC, R_SPARC_RELATIVE},     {EM_SPARCV9, R_SPARC_RELATIVE},
    {EM_68K, R_68K_RELATIVE},         {EM_SH, R_SH_RELATIVE},
    {EM_ALPHA, R_ALPHA_RELATIVE}};

std::optional<std::uint32_t> RelativeType(const ElfW(Ehdr) & header) {
  if (header.e_machine == EM_PPC64)
    return (header.e_flags & EF_PPC64_ABI) == 2 ? std::optional<std::uint32_t>(R_PPC64_RELATIVE)
                                                : std::nullopt;
  for (const RelativeOf& known : kRelativeTypes)
    if (known.machine == header.e_machine) return known.type;
  return std::nullopt;
}

std::uint32_t RelocationType(std::uint64_t info) {
  return static_cast<std::uint32_t>(sizeof(ElfW(Addr)) == 8 ? info & 0xFFFFFFFFu : info & 0xFFu);
}

// A table's entries, read from where the module will hold them; nothing
// when they do not all lie in the file.
template <typename Entry>
std::optional<std::vector<Entry>> ReadEntries(int file, const std::vector<ElfW(Phdr)>& segments,
                                              ElfW(Addr) address, ElfW(Addr) size) {
  if (size == 0) return std::vector<Entry>();
  if (!FileOffset(segments, address, size)) return std::nullopt;
  std::vector<Entry> entries(size / sizeof(Entry));
  if (!ReadLoaded(file, segments, address, entries.data(), entries.size() * sizeof(Entry)))
    return std::nullopt;
  return entries;
}

// Where the dynamic section says the loader finds the relocations it
// applies to data: with and without addends, and packed relative ones.
struct RelocationTables {
  ElfW(Addr) rela = 0, relaSize = 0, rel = 0, relSize = 0, relr = 0, relrSize = 0;
};

struct TableTag {
  ElfW(Sxword) tag;
  ElfW(Addr) RelocationTables::*field;
};
constexpr TableTag kTableTags[] = {
    {DT_RELA, &RelocationTables::rela}, {DT_RELASZ, &RelocationTables::relaSize},
    {DT_REL, &RelocationTables::rel},   {DT_RELSZ, &RelocationTables::relSize},
    {DT_RELR, &RelocationTables::relr}, {DT_RELRSZ, &RelocationTables::relrSize}};

// The size of one entry that each kind of table must have for this program.
struct EntryTag {
  ElfW(Sxword) tag;
  ElfW(Addr) size;
};
constexpr EntryTag kEntryTags[] = {{DT_RELAENT, sizeof(ElfW(Rela))},
                                   {DT_RELENT, sizeof(ElfW(Rel))},
                                   {DT_RELRENT, sizeof(ElfW(Addr))}};

// Those tables, or nothing when the dynamic section cannot be read or
// describes entries of another size than this program's.
std::optional<RelocationTables> FindRelocations(int file, const std::vector<ElfW(Phdr)>& segments) {
  RelocationTables tables;
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_DYNAMIC) continue;
    const auto entries = ReadEntries<ElfW(Dyn)>(file, segments, segment.p_vaddr, segment.p_filesz);
    if (!entries) return std::nullopt;
    for (const ElfW(Dyn) & entry : *entries) {
      if (entry.d_tag == DT_NULL) break;  // the loader reads no further
      for (const TableTag& table : kTableTags)
        if (entry.d_tag == table.tag) tables.*table.field = entry.d_un.d_val;
      for (const EntryTag& size : kEntryTags)
        if (entry.d_tag == size.tag && entry.d_un.d_val != size.size) return std::nullopt;
    }
  }
  return tables;
}

// The table's function slots as the loader will fill them, from the file.
class Slots {
 public:
  Slots(ElfW(Addr) table, const SnailRtmTable& inFile) : first_(table + kHead) {
    std::memcpy(inFile_, reinterpret_cast<const unsigned char*>(&inFile) + kHead, sizeof inFile_);
  }

  // A relocation of address: a relative one gives the slot there its target,
  // the addend (from the file's word when it has none); any other kind
  // leaves it with none that this program can check.
  void Relocate(ElfW(Addr) address, bool relative, std::optional<ElfW(Addr)> addend = {}) {
    if (address < first_ || (address - first_) % sizeof(ElfW(Addr)) != 0) return;
    const std::size_t slot = (address - first_) / sizeof(ElfW(Addr));
    if (slot >= SNAIL_RTM_SLOTS) return;
    targets_[slot] = relative ? std::optional(addend.value_or(inFile_[slot])) : std::nullopt;
  }

  // Whether every slot points into the module's code.
  bool AllInCode(const std::vector<ElfW(Phdr)>& segments) const {
    return std::all_of(std::begin(targets_), std::end(targets_),
                       [&segments](const std::optional<ElfW(Addr)>& target) {
                         return target && InCode(segments, *target);
                       });
  }

 private:
  static constexpr std::size_t kHead = offsetof(SnailRtmTable, runOnTerminal);

  ElfW(Addr) first_;
  ElfW(Addr) inFile_[SNAIL_RTM_SLOTS];
  std::optional<ElfW(Addr)> targets_[SNAIL_RTM_SLOTS];  // none until a relocation fills it
};

// Walks the packed relative relocations: an even word is an address, each
// odd word a bitmap of the words that follow the last one.
bool RelocatePacked(int file, const std::vector<ElfW(Phdr)>& segments,
                    const RelocationTables& tables, Slots& slots) {
  const auto words = ReadEntries<ElfW(Addr)>(file, segments, tables.relr, tables.relrSize);
  if (!words) return false;
  constexpr ElfW(Addr) kWord = sizeof(ElfW(Addr));
  ElfW(Addr) next = 0;
  for (ElfW(Addr) word : *words) {
    if ((word & 1) == 0) {
      slots.Relocate(word, true);
      next = word + kWord;
      continue;
    }
    for (ElfW(Addr) at = next; (word >>= 1) != 0; at += kWord)
      if ((word & 1) != 0) slots.Relocate(at, true);
    next += (8 * kWord - 1) * kWord;
  }
  return true;
}

// Applies, on paper, the loader's relocations of data to the table's slots;
// false when they cannot be read.
bool ApplyRelocations(int file, std::uint32_t relative, const std::vector<ElfW(Phdr)>& segments,
                      Slots& slots) {
  const std::optional<RelocationTables> tables = FindRelocations(file, segments);
  if (!tables) return false;
  const auto withAddends = ReadEntries<ElfW(Rela)>(file, segments, tables->rela, tables->relaSize);
  const auto without = ReadEntries<ElfW(Rel)>(file, segments, tables->rel, tables->relSize);
  if (!withAddends || !without) return false;
  for (const ElfW(Rela) & entry : *withAddends)
    slots.Relocate(entry.r_offset, RelocationType(entry.r_info) == relative,
                   static_cast<ElfW(Addr)>(entry.r_addend));
  for (const ElfW(Rel) & entry : *without)
    slots.Relocate(entry.r_offset, RelocationType(entry.r_info) == relative);
  return RelocatePacked(file, segments, *tables, slots);
}

constexpr const char* kNoTable = "not this program's module: its entry gives no table";
constexpr const char* kEmptySlots = "its entry table has empty slots";

// What keeps the module's table from fitting this program, or nothing.
std::optional<std::string> TableMisfit(const SnailRtmTable& table) {
  return Misfit(table.version, table.fingerprint, table.size);
}

// What keeps the entry, as the file defines it, from being a table that
// fits this program, or nothing: an object of the size the note gives,
// with the head the note gives, whose every slot the loader fills with an
// address in the module's code.
std::optional<std::string> EntryMisfit(int file, const ElfFile& elf, const SnailRtmNote& note) {
  const std::optional<ElfW(Sym)> entry = FindEntry(file, elf.header, elf.size);
  if (!entry) return "not this program's module: it has no entry " SNAIL_RTM_ENTRY;
  const std::vector<ElfW(Phdr)>& segments = elf.segments;
  SnailRtmTable table{};
  if (ELF64_ST_TYPE(entry->st_info) != STT_OBJECT || entry->st_size != note.size ||
      !ReadLoaded(file, segments, entry->st_value, &table, sizeof table))
    return kNoTable;
  if (auto misfit = TableMisfit(table)) return misfit;
  const std::optional<std::uint32_t> relative = RelativeType(elf.header);
  if (!relative) return "its entry table cannot be checked on this machine";
  Slots slots(entry->st_value, table);
  if (!ApplyRelocations(file, *relative, segments, slots))
    return "its entry table cannot be checked: its relocations cannot be read";
  if (!slots.AllInCode(segments)) return kEmptySlots;
  return std::nullopt;
}

// Whether every function of the loaded table is there: after its head the
// table holds function pointers only.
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

// What keeps the loaded table from fitting this program, or nothing: the
// file's checks once more, in memory.
std::optional<std::string> LoadedMisfit(const SnailRtmTable* table) {
  if (table == nullptr) return kNoTable;
  if (auto misfit = TableMisfit(*table)) return misfit;
  if (!Filled(*table)) return kEmptySlots;
  return std::nullopt;
}

// What the file tells of the module before any of its code runs: why it
// cannot be this program's, or nothing.
std::optional<std::string> Refused(int file) {
  ElfFile elf;
  if (const std::optional<std::string> reason = Unloadable(file, elf))
    return "not a loadable module (" + *reason + ")";
  const std::optional<SnailRtmNote> note = FindNote(file, elf.segments);
  if (!note) return "not this program's module: it carries no " SNAIL_RTM_NOTE_NAME " note";
  const std::uint64_t fingerprint =
      std::uint64_t{note->fingerprintHigh} << 32 | note->fingerprintLow;
  if (auto misfit = Misfit(note->version, fingerprint, note->size)) return misfit;
  return EntryMisfit(file, elf, *note);
}

// Checks and loads the module at path, from the file already open there.
LoadResult Load(const std::string& path, int file) {
  struct stat status {};
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
    return {nullptr, Refusal(path, "not a loadable module (not a regular file)")};
  if (const std::optional<std::string> reason = Untrusted(path, status))
    return {nullptr, Refusal(path, "not trusted: " + *reason)};
  ElfFile elf;
  if (const std::optional<std::string> reason = Unloadable(file, elf))
    return {nullptr, Refusal(path, "not a loadable module (" + *reason + ")")};
  std::string reason;
  const int copy = SealedCopy(file, PartsToCopy(elf), reason);
  if (copy < 0) return {nullptr, Refusal(path, "not a loadable module (" + reason + ")")};
  if (const std::optional<std::string> refusal = Refused(copy)) {
    close(copy);
    return {nullptr, Refusal(path, *refusal)};
  }
  const std::string copyPath = "/proc/self/fd/" + std::to_string(copy);
  void* handle = dlopen(copyPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  close(copy);  // the loaded module keeps its own mapping of it
  if (handle == nullptr) {
    const char* error = dlerror();
    return {nullptr, Refusal(path, "not a loadable module (" +
                                       SafeText(error != nullptr ? error : "unknown") + ")")};
  }
  const auto* table = static_cast<const SnailRtmTable*>(dlsym(handle, SNAIL_RTM_ENTRY));
  if (const std::optional<std::string> misfit = LoadedMisfit(table)) {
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
