/*
 * Gives DOS programs numbered file handles and drive letters on top of the host's file system. A
 * DOS path is first split into a drive and components, then resolved one directory at a time to a
 * host path, matching names without regard to case. The calls that open or create a file put the
 * host descriptor in the handle table, and reads, writes and seeks look it up there by handle.
 * Failures come back as DOS error codes, host errno values being translated on the way.
 */
#include "machine/DosFiles.h"

#include "machine/Console.h"

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace machine {

namespace {

// Both markers are negative, so a test for fd >= 0 picks out the handles that own a host
// descriptor.
constexpr int CLOSED = -1;
constexpr int CONSOLE = -2;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (DosFiles::upper(a[i]) != DosFiles::upper(b[i])) return false;
  return true;
}

// The root "/" already ends in a slash, so "/" and "A" give "/A" and not "//A".
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

// The host has one code, ENOENT, for a missing file and a missing directory, while DOS has two.
// The caller says through directoryMissing which one it must be: a call that makes its last
// component can only get ENOENT for the directory above it.
uint16_t dosErrorFromErrno(int err, bool directoryMissing) {
  switch (err) {
    case ENOENT: return directoryMissing ? DOS_PATH_NOT_FOUND : DOS_FILE_NOT_FOUND;
    case ENOTDIR: return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_NO_HANDLES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case ETXTBSY: return DOS_ACCESS_DENIED;
    case ENXIO: return DOS_ACCESS_DENIED;  // a FIFO, socket or device: not a file
    case EBADF: return DOS_INVALID_HANDLE;
    case ENAMETOOLONG: return DOS_PATH_NOT_FOUND;
    case ENOMEM: return DOS_NO_MEMORY;
    case EXDEV: return DOS_NOT_SAME_DEVICE;
    case EINVAL: return DOS_INVALID_DATA;
    default: return DOS_ACCESS_DENIED;
  }
}

// The handles below FIRST_FILE_HANDLE begin on the console and the rest closed. Drive C starts as
// the whole host tree. drives_ and currentDir_ get their entries together here and in mapDrive,
// which is why split and resolve can use at() once the drive is known to be mapped.
DosFiles::DosFiles(Host& host) : host_(host), fs_(host.files()), fds_(HANDLE_COUNT, CLOSED) {
  for (int h = 0; h < FIRST_FILE_HANDLE; ++h) fds_[h] = CONSOLE;
  drives_['C'] = "/";
  currentDir_['C'] = {};
}

DosFiles::~DosFiles() { closeAll(); }

void DosFiles::closeAll() {
  // Slots that are already closed just return an error, which is ignored here. The console handles
  // below the first file handle are not touched.
  for (int h = FIRST_FILE_HANDLE; h < handleCount(); ++h) close(uint16_t(h));
  fds_.resize(HANDLE_COUNT);  // the next process starts with DOS's table
}

// Shrinking is refused if it would cut into the console handles or drop a slot still in use, as
// its descriptor would then be lost without being closed. Growing adds closed slots.
uint16_t DosFiles::setHandleCount(int count) {
  if (count > MAX_HANDLE_COUNT) return DOS_NO_HANDLES;
  if (count <= handleCount()) {
    if (count < FIRST_FILE_HANDLE ||
        std::any_of(fds_.begin() + count, fds_.end(), [](int fd) { return fd != CLOSED; }))
      return DOS_NO_HANDLES;
  }
  fds_.resize(size_t(count), CLOSED);
  return DOS_OK;
}

// Console handles are not counted, as their marker is negative.
int DosFiles::openFileCount() const {
  int n = 0;
  for (int fd : fds_) n += fd >= 0;
  return n;
}

// Trailing slashes are cut because dosPathOf compares against root + "/" and the short-name keys
// are built from the same spelling. Mapping a letter again replaces its root and returns its
// current directory to that root, since the old components may not exist there.
void DosFiles::mapDrive(char letter, std::string hostDir) {
  letter = upper(letter);
  while (hostDir.size() > 1 && hostDir.back() == '/') hostDir.pop_back();
  drives_[letter] = std::move(hostDir);
  currentDir_[letter] = {};
}

bool DosFiles::driveMapped(char letter) const { return drives_.count(upper(letter)) != 0; }

uint16_t DosFiles::setCurrentDrive(char letter) {
  if (!driveMapped(letter)) return DOS_INVALID_DRIVE;
  current_ = upper(letter);
  return DOS_OK;
}

std::optional<std::string> DosFiles::dosPathOf(const std::string& hostPath) const {
  // The drive with the longest root that holds the path.
  const std::pair<const char, std::string>* best = nullptr;
  // With C on "/" and D on "/srv/games", "/srv/games/a.dat" lies in both and D wins, giving
  // "D:\a.dat". "/srv/games2" is in C alone, because D's root must be followed by a slash or the
  // end.
  for (const auto& entry : drives_) {
    const std::string& root = entry.second;
    bool inside = root == "/" ? hostPath.rfind('/', 0) == 0
                              : hostPath == root || hostPath.rfind(root + "/", 0) == 0;
    if (inside && (!best || root.size() > best->second.size())) best = &entry;
  }
  if (!best) return std::nullopt;
  // For the root "/" nothing is cut, since its slash is also the one that begins the DOS path.
  std::string rest = hostPath.substr(best->second == "/" ? 0 : best->second.size());
  std::string dos(1, best->first);
  dos += ':';
  if (rest.empty()) rest = "/";
  for (char c : rest) dos += (c == '/') ? '\\' : c;
  return dos;
}

// The key is the directory without trailing slashes and the name in upper case, the form resolve
// looks up. The directory must be spelled as on the host, because that part is compared exactly.
// Adding the same pair again replaces the host name.
void DosFiles::addShortName(const std::string& hostDir, const std::string& shortName, std::string hostName) {
  std::string dir = hostDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string key = shortName;
  for (char& c : key) c = upper(c);
  shortNames_[{dir, key}] = std::move(hostName);
}

// Changes both the current drive and that drive's directory. A host directory outside every mapped
// drive changes nothing.
void DosFiles::setCurrentHostDirectory(const std::string& hostDir) {
  auto dos = dosPathOf(hostDir);
  if (!dos) return;
  char drive = (*dos)[0];
  std::vector<std::string> parts;
  std::string part;
  // Index 3 skips the drive letter, colon and first backslash. The loop runs one step past the end
  // so that the last component is stored too; for "D:\" it stores none, which means the root.
  for (size_t i = 3; i <= dos->size(); ++i) {
    if (i == dos->size() || (*dos)[i] == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += (*dos)[i];
    }
  }
  current_ = drive;
  currentDir_[drive] = parts;
}

bool DosFiles::isDirectory(const std::string& hostPath) const {
  auto entry = fs_.stat(hostPath);
  return entry.ok() && entry.value.kind == HostEntryKind::Directory;
}

// The entry of `dir` whose name equals `name` regardless of case; the exact
// spelling wins when several differ only in case.
std::optional<std::string> DosFiles::findEntry(const std::string& dir, const std::string& name) const {
  // The exact spelling is tried first, which also spares listing the directory in the common case.
  if (fs_.exists(join(dir, name))) return name;
  auto names = fs_.list(dir);
  // A directory that cannot be listed counts as one without the entry.
  if (!names.ok()) return std::nullopt;
  for (const std::string& entry : names.value)
    if (sameIgnoringCase(entry, name)) return entry;
  return std::nullopt;
}

// Works on the text alone and touches no host files. With C's current directory at GAMES\OLD,
// "C:..\A.DAT" gives the components GAMES and A.DAT, while "C:\A.DAT" gives A.DAT alone.
DosResult<DosFiles::Split> DosFiles::split(std::string_view path) const {
  Split s{current_, {}};
  if (path.size() >= 2 && path[1] == ':') {
    s.drive = upper(path[0]);
    path.remove_prefix(2);
  }
  if (!driveMapped(s.drive)) return DosResult<Split>::fail(DOS_PATH_NOT_FOUND);
  bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  // Each drive has its own current directory, so "D:X" starts from D's even when C is current.
  if (!absolute) s.components = currentDir_.at(s.drive);
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!s.components.empty()) s.components.pop_back();  // ".." stops at the drive's root
    } else if (!part.empty() && part != ".") {
      s.components.push_back(part);
    }
    part.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/')
      flush();
    else if (c == '\0')
      break;
    else
      part += c;
  }
  // The last component has no separator after it and is added here.
  flush();
  return {std::move(s), DOS_OK};
}

// Walks down from the drive's root, replacing each component with the host's own spelling. A
// missing last component is no error: the path comes back with exists false, so that create and
// makeDirectory know where to put it. A missing or non-directory component before it gives path
// not found. With no components the result is the root itself, taken as existing.
DosResult<DosFiles::Resolved> DosFiles::resolve(std::string_view dosPath) const {
  auto s = split(dosPath);
  if (!s.ok()) return DosResult<Resolved>::fail(s.error);
  std::string host = drives_.at(s.value.drive);
  const auto& parts = s.value.components;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string upperPart = parts[i];
    for (char& c : upperPart) c = upper(c);
    // Short names belong to one directory, so the lookup uses the host path reached so far. A
    // registered short name is tried before a host file spelled that way.
    auto shortName = shortNames_.find({host, upperPart});
    const std::string& name = shortName == shortNames_.end() ? parts[i] : shortName->second;
    auto found = findEntry(host, name);
    if (!found) {
      if (!last) return DosResult<Resolved>::fail(DOS_PATH_NOT_FOUND);
      return {Resolved{join(host, name), false}, DOS_OK};
    }
    host = join(host, *found);
    if (!last && !isDirectory(host)) return DosResult<Resolved>::fail(DOS_PATH_NOT_FOUND);
  }
  return {Resolved{host, true}, DOS_OK};
}

// Takes over the descriptor: it is stored in the lowest free file handle, or closed if none is
// free, so callers need no cleanup of their own.
DosResult<uint16_t> DosFiles::claimHandle(int fd) {
  for (int h = FIRST_FILE_HANDLE; h < handleCount(); ++h) {
    if (fds_[h] == CLOSED) {
      fds_[h] = fd;
      return {uint16_t(h), DOS_OK};
    }
  }
  fs_.close(fd);
  return DosResult<uint16_t>::fail(DOS_NO_HANDLES);
}

// A handle beyond the table looks closed, so callers need one test for both cases.
int DosFiles::hostFd(uint16_t handle) const { return handle < fds_.size() ? fds_[handle] : CLOSED; }

DosResult<uint16_t> DosFiles::open(std::string_view path, uint8_t mode) {
  // The low three bits hold the access: 42h gives 2, read and write. The other bits are ignored.
  int access = mode & 7;
  if (access > 2) return DosResult<uint16_t>::fail(DOS_INVALID_ACCESS);
  if (std::find(fds_.begin() + FIRST_FILE_HANDLE, fds_.end(), CLOSED) == fds_.end())
    return DosResult<uint16_t>::fail(DOS_NO_HANDLES);
  auto r = resolve(path);
  if (!r.ok()) return DosResult<uint16_t>::fail(r.error);
  if (!r.value.exists) return DosResult<uint16_t>::fail(DOS_FILE_NOT_FOUND);
  if (isDirectory(r.value.hostPath)) return DosResult<uint16_t>::fail(DOS_ACCESS_DENIED);
  static constexpr HostAccess ACCESS[] = {HostAccess::Read, HostAccess::Write, HostAccess::ReadWrite};
  auto file = fs_.open(r.value.hostPath, {ACCESS[access], HostCreate::Existing});
  if (!file.ok()) return DosResult<uint16_t>::fail(dosErrorFromErrno(file.error, false));
  return claimHandle(file.value);
}

DosResult<uint16_t> DosFiles::create(std::string_view path, uint16_t attributes) {
  // This must come before the host open, which truncates: with no handle left, an existing file
  // would lose its contents for a call that fails.
  if (std::find(fds_.begin() + FIRST_FILE_HANDLE, fds_.end(), CLOSED) == fds_.end())
    return DosResult<uint16_t>::fail(DOS_NO_HANDLES);
  auto r = resolve(path);
  if (!r.ok()) return DosResult<uint16_t>::fail(r.error);
  if (r.value.exists && isDirectory(r.value.hostPath)) return DosResult<uint16_t>::fail(DOS_ACCESS_DENIED);
  // Bit 0 of the DOS attributes is read-only. The other attribute bits are not passed on.
  bool readOnly = (attributes & 1) != 0;
  auto file = fs_.open(r.value.hostPath, {HostAccess::ReadWrite, HostCreate::Truncate, readOnly});
  if (!file.ok()) return DosResult<uint16_t>::fail(dosErrorFromErrno(file.error, true));
  return claimHandle(file.value);
}

// The handle comes back as the result and the name in fullName, which is left alone on failure.
DosResult<uint16_t> DosFiles::createUnique(std::string_view directory, std::string& fullName) {
  if (std::find(fds_.begin() + FIRST_FILE_HANDLE, fds_.end(), CLOSED) == fds_.end())
    return DosResult<uint16_t>::fail(DOS_NO_HANDLES);
  std::string dir(directory);
  // The separator is added so that the name can be appended to the program's own spelling. After
  // "C:" none is added, since "C:\" would mean the root and not the drive's current directory.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
  auto where = resolve(dir.empty() ? std::string_view(".") : std::string_view(dir));
  if (!where.ok()) return DosResult<uint16_t>::fail(where.error);
  if (!where.value.exists || !isDirectory(where.value.hostPath)) return DosResult<uint16_t>::fail(DOS_PATH_NOT_FOUND);
  uint32_t seed = uint32_t(host_.monotonicNanos() / 1000);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[9];
    // Eight hexadecimal digits fit a DOS name without an extension, and the ninth byte holds the
    // NUL. The counter moves on at each try, so a retry within the same microsecond doesn't repeat
    // the name.
    std::snprintf(name, sizeof name, "%08X", unsigned(seed + ++uniqueCounter_ * 0x9E3779B1u));
    // Exclusive creation makes the test for the name and its creation one step; a name already
    // taken just leads to the next try.
    auto file = fs_.open(join(where.value.hostPath, name), {HostAccess::ReadWrite, HostCreate::Exclusive});
    if (file.error == EEXIST) continue;
    if (!file.ok()) return DosResult<uint16_t>::fail(dosErrorFromErrno(file.error, true));
    auto h = claimHandle(file.value);
    if (h.ok()) fullName = dir + name;
    return h;
  }
  return DosResult<uint16_t>::fail(DOS_ACCESS_DENIED);
}

// Closing a console handle only marks its slot, with no host call. Such a slot is not given to a
// file later, as claimHandle starts at the first file handle.
uint16_t DosFiles::close(uint16_t handle) {
  int fd = hostFd(handle);
  if (fd == CLOSED) return DOS_INVALID_HANDLE;
  if (fd >= 0) fs_.close(fd);
  fds_[handle] = CLOSED;
  return DOS_OK;
}

DosResult<uint16_t> DosFiles::read(uint16_t handle, std::span<uint8_t> into) {
  int fd = hostFd(handle);
  if (fd == CLOSED) return DosResult<uint16_t>::fail(DOS_INVALID_HANDLE);
  if (fd == CONSOLE) return {0, DOS_OK};  // console input comes through the key services
  // The count returned is 16 bits wide, so no more than 65535 bytes are asked for.
  size_t want = std::min<size_t>(into.size(), 0xFFFF), got = 0;
  // The host may give fewer bytes than asked before the end of the file, while a DOS program takes
  // a short count as the end. So it reads on until the request is full or the host gives 0.
  while (got < want) {
    auto n = fs_.read(fd, into.subspan(got, want - got));
    // EINTR: a Ctrl-Break cut the read short; the caller's break check ends the program.
    if (!n.ok()) return DosResult<uint16_t>::fail(n.error == EBADF ? DOS_ACCESS_DENIED : DOS_READ_FAULT);
    if (n.value == 0) break;
    got += n.value;
  }
  return {uint16_t(got), DOS_OK};
}

DosResult<uint16_t> DosFiles::write(uint16_t handle, std::span<const uint8_t> bytes) {
  int fd = hostFd(handle);
  if (fd == CLOSED) return DosResult<uint16_t>::fail(DOS_INVALID_HANDLE);
  size_t want = std::min<size_t>(bytes.size(), 0xFFFF);
  if (fd == CONSOLE) {
    // The other console handles drop the bytes but still report them all as written.
    if (handle == 1 || handle == 2) {
      OutputStream stream = handle == 1 ? OutputStream::Stdout : OutputStream::Stderr;
      if (console_)
        console_->write(stream, bytes.first(want));
      else
        host_.writeOutput(stream, bytes.first(want));
    }
    return {uint16_t(want), DOS_OK};
  }
  // In DOS a write of zero bytes sets the file's length to the current position, so it can't be
  // treated as nothing to do.
  if (want == 0) {
    auto at = fs_.seek(fd, 0, HostWhence::Current);
    int error = at.ok() ? fs_.truncate(fd, at.value) : at.error;
    if (error != 0) return DosResult<uint16_t>::fail(dosErrorFromErrno(error, false));
    return {0, DOS_OK};
  }
  size_t done = 0;
  while (done < want) {
    auto n = fs_.write(fd, bytes.subspan(done, want - done));
    // A full disk is no error to DOS: the program sees it from a count below the one it asked for.
    if (!n.ok() && (n.error == ENOSPC || n.error == EFBIG || n.error == EDQUOT)) break;  // DOS: a short count
    if (!n.ok()) return DosResult<uint16_t>::fail(n.error == EBADF ? DOS_ACCESS_DENIED : DOS_WRITE_FAULT);
    if (n.value == 0) break;
    done += n.value;
  }
  return {uint16_t(done), DOS_OK};
}

DosResult<uint32_t> DosFiles::seek(uint16_t handle, int32_t offset, uint8_t whence) {
  int fd = hostFd(handle);
  if (fd == CLOSED) return DosResult<uint32_t>::fail(DOS_INVALID_HANDLE);
  if (fd == CONSOLE) return {0, DOS_OK};
  if (whence > 2) return DosResult<uint32_t>::fail(DOS_INVALID_FUNCTION);
  // DOS positions are 32-bit: a file longer than 4 GB - 1 (more than FAT
  // holds) looks that long, from the start the offset is unsigned, a
  // position before the start wraps and one past 4 GB - 1 stops there.
  constexpr int64_t DOS_LAST = 0xFFFFFFFFll;
  int64_t base = 0;
  if (whence != 0) {
    auto at = fs_.seek(fd, 0, whence == 1 ? HostWhence::Current : HostWhence::End);
    if (!at.ok()) return DosResult<uint32_t>::fail(dosErrorFromErrno(at.error, false));
    base = int64_t(std::min<uint64_t>(at.value, DOS_LAST));
  }
  // From the start, an offset of -1 means FFFFFFFFh. From position 10, an offset of -20 gives -10,
  // which the mask below turns into FFFFFFF6h.
  int64_t target = whence == 0 ? int64_t(uint32_t(offset)) : base + offset;
  if (target < 0) target &= DOS_LAST;
  target = std::min(target, DOS_LAST);
  auto at = fs_.seek(fd, target, HostWhence::Start);
  if (!at.ok()) return DosResult<uint32_t>::fail(dosErrorFromErrno(at.error, false));
  return {uint32_t(at.value), DOS_OK};
}

uint16_t DosFiles::remove(std::string_view path) {
  auto r = resolve(path);
  if (!r.ok()) return r.error;
  if (!r.value.exists) return DOS_FILE_NOT_FOUND;
  if (isDirectory(r.value.hostPath)) return DOS_ACCESS_DENIED;
  if (int error = fs_.remove(r.value.hostPath)) return dosErrorFromErrno(error, false);
  return DOS_OK;
}

DosResult<uint16_t> DosFiles::attributes(std::string_view path) {
  auto r = resolve(path);
  if (!r.ok()) return DosResult<uint16_t>::fail(r.error);
  if (!r.value.exists) return DosResult<uint16_t>::fail(DOS_FILE_NOT_FOUND);
  auto entry = fs_.stat(r.value.hostPath);
  if (!entry.ok()) return DosResult<uint16_t>::fail(DOS_FILE_NOT_FOUND);
  // DOS attribute bits: 10h is a directory and 20h archive, which every other entry is given.
  uint16_t attr = entry.value.kind == HostEntryKind::Directory ? 0x10 : 0x20;
  if (!entry.value.writable) attr |= 0x01;
  return {attr, DOS_OK};
}

// Compares device and node, not paths, so two names for one file match. If either path is missing
// or has no node number, the answer is false.
bool DosFiles::sameFile(std::string_view a, std::string_view b) {
  auto identity = [&](std::string_view path) -> std::optional<HostEntry> {
    auto r = resolve(path);
    if (!r.ok() || !r.value.exists) return std::nullopt;
    auto entry = fs_.stat(r.value.hostPath);
    if (!entry.ok() || entry.value.node == 0) return std::nullopt;
    return entry.value;
  };
  auto first = identity(a), second = identity(b);
  return first && second && first->device == second->device && first->node == second->node;
}

uint16_t DosFiles::makeDirectory(std::string_view path) {
  auto r = resolve(path);
  if (!r.ok()) return r.error;
  // A file of that name refuses the call just as a directory does.
  if (r.value.exists) return DOS_ACCESS_DENIED;
  if (int error = fs_.makeDirectory(r.value.hostPath)) return dosErrorFromErrno(error, true);
  return DOS_OK;
}

DosResult<DosFiles::FreeSpace> DosFiles::freeSpace(char drive) {
  drive = upper(drive);
  if (!driveMapped(drive)) return DosResult<FreeSpace>::fail(DOS_INVALID_DRIVE);
  // If the host can't tell, both figures are 0, unless an override supplies the free space.
  auto space = fs_.space(drives_.at(drive));
  uint64_t freeBytes = space.ok() ? space.value.freeBytes : 0;
  uint64_t totalBytes = space.ok() ? space.value.totalBytes : 0;
  if (auto it = freeOverride_.find(drive); it != freeOverride_.end()) {
    freeBytes = it->second;
    // Keeps the total from falling below the free space when the override exceeds the real disk.
    totalBytes = std::max(totalBytes, freeBytes);
  }
  constexpr uint64_t DOS_LIMIT = 0x7FFFFFFF;  // what a DOS 5 drive can report
  freeBytes = std::min(freeBytes, DOS_LIMIT);
  totalBytes = std::min(totalBytes, DOS_LIMIT);
  // The smallest cluster that lets the counts fit 16 bits.
  uint16_t sectors = 1;
  while (sectors < 128 && totalBytes / (512ull * sectors) > 0xFFFF) sectors = uint16_t(sectors * 2);
  // A total at the limit ends with 64 sectors, a cluster of 32768 bytes: 2147483647 / 32768 is
  // 65535, which just fits. A total of 100,000,000 bytes needs 4 sectors, as 2 would give 97656
  // clusters and 4 give 48828.
  uint64_t cluster = 512ull * sectors;
  return {FreeSpace{sectors, 512, uint16_t(std::min<uint64_t>(freeBytes / cluster, 0xFFFF)),
                    uint16_t(std::min<uint64_t>(totalBytes / cluster, 0xFFFF))},
          DOS_OK};
}

}  // namespace machine
