#pragma once
// DOS files on host directories: drive letters map to host folders, each
// path component is found regardless of case, and host errors become the
// codes DOS reports. The host's file system is reached through Host::files().
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/DosError.h"
#include "machine/Host.h"
#include "machine/HostFiles.h"

namespace machine {

class Console;

class DosFiles {
 public:
  static constexpr int HANDLE_COUNT = 20;  // a process's handle table, as DOS starts it
  static constexpr int MAX_HANDLE_COUNT = 255;
  static constexpr int FIRST_FILE_HANDLE = 5;

  explicit DosFiles(Host& host);
  ~DosFiles();
  // Where the console handles write; without one, straight to the host.
  void setConsole(Console* console) { console_ = console; }
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Drives: letter (A-Z) to a host directory; the current drive and its directory.
  void mapDrive(char letter, std::string hostDir);
  bool driveMapped(char letter) const;
  // Takes a drive's mapping away (a machine reused for another run).
  void unmapDrive(char letter) { drives_.erase(upper(letter)); }
  uint16_t setCurrentDrive(char letter);
  char currentDrive() const { return current_; }
  // Makes the host directory the current directory of the drive that holds it.
  void setCurrentHostDirectory(const std::string& hostDir);
  // The DOS path of a host file or directory, if a mapped drive holds it.
  std::optional<std::string> dosPathOf(const std::string& hostPath) const;

  // A short name by which DOS paths reach an entry of a host directory
  // whose own name a DOS command line cannot carry (blanks, non-ASCII, a
  // long name). The entry need not exist yet: it is created under its own name.
  void addShortName(const std::string& hostDir, const std::string& shortName, std::string hostName);

  struct Resolved {
    std::string hostPath;
    bool exists = false;
  };
  // Finds the host path of a DOS name. A missing last component is given as
  // written (for creation); a missing directory on the way is error 3.
  DosResult<Resolved> resolve(std::string_view dosPath) const;

  DosResult<uint16_t> open(std::string_view path, uint8_t mode);
  DosResult<uint16_t> create(std::string_view path, uint16_t attributes);
  // Creates a new file of a name nobody has in the directory; gives the handle and the full name.
  DosResult<uint16_t> createUnique(std::string_view directory, std::string& fullName);
  uint16_t close(uint16_t handle);
  DosResult<uint16_t> read(uint16_t handle, std::span<uint8_t> into);
  // A short count means the disk is full. Count 0 sets the file's length.
  DosResult<uint16_t> write(uint16_t handle, std::span<const uint8_t> bytes);
  DosResult<uint32_t> seek(uint16_t handle, int32_t offset, uint8_t whence);
  uint16_t remove(std::string_view path);
  DosResult<uint16_t> attributes(std::string_view path);
  // Whether two names reach one existing file (another drive, another case,
  // a link): copying it onto itself would empty it.
  bool sameFile(std::string_view a, std::string_view b);
  uint16_t makeDirectory(std::string_view path);

  struct FreeSpace {
    uint16_t sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
  };
  DosResult<FreeSpace> freeSpace(char drive);
  // Makes a drive report this many free bytes instead of its file system's.
  void setFreeBytes(char drive, uint64_t bytes) { freeOverride_[upper(drive)] = bytes; }

  // 67h, set handle count: a process may enlarge its table (up to 255). A
  // table cannot shrink below the handles in use.
  uint16_t setHandleCount(int count);
  int handleCount() const { return int(fds_.size()); }

  int openFileCount() const;
  // Closes every file handle: the end of the process.
  void closeAll();

  static char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

 private:
  struct Split {
    char drive;
    std::vector<std::string> components;  // from the drive's root
  };
  DosResult<Split> split(std::string_view dosPath) const;
  int hostFd(uint16_t handle) const;
  bool isDirectory(const std::string& hostPath) const;
  std::optional<std::string> findEntry(const std::string& dir, const std::string& name) const;
  DosResult<uint16_t> claimHandle(int fd);

  Host& host_;
  HostFiles& fs_;
  Console* console_ = nullptr;
  std::map<char, std::string> drives_;
  std::map<char, std::vector<std::string>> currentDir_;
  std::map<char, uint64_t> freeOverride_;
  std::map<std::pair<std::string, std::string>, std::string> shortNames_;  // (folder, upper-case short name) to name
  char current_ = 'C';
  std::vector<int> fds_;
  uint32_t uniqueCounter_ = 0;
};

// The DOS code for a host errno, as DOS would report the same failure.
uint16_t dosErrorFromErrno(int err, bool directoryMissing);

}  // namespace machine
