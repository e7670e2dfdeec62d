/*
 * Keeps the tree in two maps: names_ leads from a normal path to a node number, and nodes_ holds
 * the contents under that number, so a handle still reaches its node after the name is gone. Calls
 * that take a path resolve it with walk() or walkTo(); calls that take a handle go through
 * handleNode(). used_ follows the total length of the nodes' bytes, and room() is worked out from
 * it. Calls that alter the tree set changed or namesChanged_, which tell restore() what to copy
 * back from the last keep().
 */
#include "tests/support/MemoryFiles.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace testing_support {

using machine::HostEntry;
using machine::HostEntryKind;
using machine::HostResult;

namespace {

constexpr size_t NAME_LIMIT = NAME_MAX, PATH_LIMIT = PATH_MAX;  // the terminating 0 included in the latter
// Numbering starts at 1 and the constructor makes "/" first, so the root gets this number and 0 is
// free to mean "no node".
constexpr uint64_t ROOT = 1;
constexpr uint64_t LARGEST_POSITION = uint64_t(INT64_MAX);

std::string_view parentOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash);
}

// Merges `kept` into `now` (both sorted by key), leaving entries that are
// already right alone: `same` tells whether one needs no copy.
template <class Map, class Same>
void putBack(Map& now, const Map& kept, Same same) {
  // One pass over both maps in step. With keys 1, 3, 4 in `now` and 1, 2, 3 in `kept`, 1 is
  // checked, 2 is inserted before 3, 3 is checked, and 4 is erased after the loop.
  auto at = now.begin();
  for (const auto& entry : kept) {
    while (at != now.end() && at->first < entry.first) at = now.erase(at);
    if (at != now.end() && at->first == entry.first) {
      if (!same(at->second)) at->second = entry.second;
    } else {
      at = now.emplace_hint(at, entry);
    }
    ++at;
  }
  now.erase(at, now.end());
}

}  // namespace

MemoryFiles::MemoryFiles(uint64_t diskBytes) : size_(diskBytes) {
  make("/", HostEntryKind::Directory, true);
  // Gives restore() a tree to go back to, the bare root, even if the owner never calls keep().
  keep();
}

MemoryFiles::Walk MemoryFiles::walk(std::string_view path) const {
  Walk w;
  if (path.empty()) {
    w.error = ENOENT;
    return w;
  }
  if (path.size() >= PATH_LIMIT) {
    w.error = ENAMETOOLONG;
    return w;
  }
  w.node = ROOT;
  for (size_t from = 0; from < path.size();) {
    size_t to = std::min(path.find('/', from), path.size());
    std::string_view part = path.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;
    if (part.size() > NAME_LIMIT) {
      w.error = ENAMETOOLONG;
      return w;
    }
    // Only a directory that exists can be gone through.
    if (w.node == 0 || nodes_.at(w.node).kind != HostEntryKind::Directory) {
      // Node 0 here means an earlier component was missing. A missing last component instead
      // leaves the loop with node 0 and no error, which is what lets open() and makeDirectory()
      // create it.
      w.error = w.node == 0 ? ENOENT : ENOTDIR;
      return w;
    }
    if (part == ".") continue;
    if (part == "..") {
      // During the loop the root is held as an empty string, so that adding "/name" never doubles
      // the slash. ".." turns "/a/b" into "/a" and "/a" into "", and at the root it stays there.
      w.path.resize(parentOf(w.path).size() == 1 ? 0 : parentOf(w.path).size());
      w.node = names_.at(w.path.empty() ? "/" : w.path);
      continue;
    }
    w.path += '/';
    w.path += part;
    auto found = names_.find(w.path);
    w.node = found == names_.end() ? 0 : found->second;
  }
  if (w.path.empty()) w.path = "/";
  w.directoryNamed = path.back() == '/';
  return w;
}

MemoryFiles::Walk MemoryFiles::walkTo(std::string_view path) const {
  Walk w = walk(path);
  if (!w.error && w.directoryNamed && w.node != 0 && nodes_.at(w.node).kind != HostEntryKind::Directory)
    w.error = ENOTDIR;
  return w;
}

// The path must be normal and not yet in names_: emplace does not replace an entry, so the new
// node would be left without a name.
uint64_t MemoryFiles::make(const std::string& path, HostEntryKind kind, bool writable) {
  uint64_t id = nextNode_++;
  Node& node = nodes_[id];
  node.kind = kind;
  node.writable = writable;
  names_.emplace(path, id);
  namesChanged_ = true;
  return id;
}

// Drops a node once it has neither a name nor an open handle; only then do its bytes stop
// counting. close() and remove() both call it, after updating the count or flag it tests.
void MemoryFiles::release(uint64_t id) {
  auto found = nodes_.find(id);
  if (found->second.named || found->second.opens != 0) return;
  used_ -= found->second.bytes.size();
  nodes_.erase(found);
}

// The handle pointer is good only until open() next grows handles_.
MemoryFiles::Node* MemoryFiles::handleNode(File file, Handle*& handle) {
  if (file < 0 || size_t(file) >= handles_.size() || handles_[size_t(file)].node == 0) return nullptr;
  handle = &handles_[size_t(file)];
  return &nodes_.at(handle->node);
}

HostResult<MemoryFiles::File> MemoryFiles::open(const std::string& path, machine::HostOpenMode mode) {
  size_t slot = 0;
  while (slot < handles_.size() && handles_[slot].node != 0) ++slot;
  if (slot >= MOST_OPEN) return HostResult<File>::fail(EMFILE);
  // A name ending in "/" is never made a file, nor found as one.
  Walk w = mode.create == machine::HostCreate::Existing ? walkTo(path) : walk(path);
  if (!w.error && w.directoryNamed && mode.create != machine::HostCreate::Existing) w.error = EISDIR;
  if (w.error) return HostResult<File>::fail(w.error);
  bool writing = mode.access != machine::HostAccess::Read;
  uint64_t id = w.node;
  if (id != 0) {
    if (mode.create == machine::HostCreate::Exclusive) return HostResult<File>::fail(EEXIST);
    Node& node = nodes_.at(id);
    if (node.kind == HostEntryKind::Directory) return HostResult<File>::fail(EISDIR);
    bool truncating = mode.create == machine::HostCreate::Truncate;
    if (!node.writable && (writing || truncating)) return HostResult<File>::fail(EACCES);
    if (truncating && !node.bytes.empty()) {
      used_ -= node.bytes.size();
      node.bytes.clear();
      node.changed = true;
    }
  } else {
    if (mode.create == machine::HostCreate::Existing) return HostResult<File>::fail(ENOENT);
    // Write permission is checked only for a node that was already there, so a file created
    // read-only can still be written through the handle that creates it.
    id = make(w.path, HostEntryKind::Regular, !mode.readOnlyFile);
  }
  ++nodes_.at(id).opens;
  if (slot == handles_.size()) handles_.emplace_back();
  handles_[slot] = Handle{id, 0, mode.access != machine::HostAccess::Write, writing};
  return {File(slot), 0};
}

int MemoryFiles::close(File file) {
  Handle* handle = nullptr;
  Node* node = handleNode(file, handle);
  if (!node) return EBADF;
  // Saved first, because clearing the handle sets its node to 0.
  uint64_t id = handle->node;
  --node->opens;
  *handle = Handle{};
  release(id);
  return 0;
}

HostResult<size_t> MemoryFiles::read(File file, std::span<uint8_t> into) {
  Handle* handle = nullptr;
  Node* node = handleNode(file, handle);
  if (!node || !handle->read) return HostResult<size_t>::fail(EBADF);
  // A seek may have left the position past the end; returning here also keeps the subtraction
  // below from wrapping.
  if (handle->at >= node->bytes.size()) return {0, 0};
  size_t n = size_t(std::min<uint64_t>(into.size(), node->bytes.size() - handle->at));
  std::memcpy(into.data(), node->bytes.data() + handle->at, n);
  handle->at += n;
  return {n, 0};
}

HostResult<size_t> MemoryFiles::write(File file, std::span<const uint8_t> bytes) {
  Handle* handle = nullptr;
  Node* node = handleNode(file, handle);
  if (!node || !handle->write) return HostResult<size_t>::fail(EBADF);
  if (bytes.empty()) return {0, 0};
  uint64_t length = node->bytes.size();
  // The file may grow, a gap before the position included, by the room left.
  uint64_t end = length + room();
  if (handle->at >= end) return HostResult<size_t>::fail(ENOSPC);
  size_t n = size_t(std::min<uint64_t>(bytes.size(), end - handle->at));
  if (handle->at + n > length) {
    node->bytes.resize(size_t(handle->at + n));
    used_ += handle->at + n - length;
  }
  std::memcpy(node->bytes.data() + handle->at, bytes.data(), n);
  handle->at += n;
  node->changed = true;
  return {n, 0};
}

HostResult<uint64_t> MemoryFiles::seek(File file, int64_t offset, machine::HostWhence whence) {
  Handle* handle = nullptr;
  Node* node = handleNode(file, handle);
  if (!node) return HostResult<uint64_t>::fail(EBADF);
  uint64_t base = whence == machine::HostWhence::Start     ? 0
                  : whence == machine::HostWhence::Current ? handle->at
                                                           : node->bytes.size();
  // Adding 1 before negating gets the size of the step without overflow even for INT64_MIN: -5
  // becomes 4, then 5.
  bool before = offset < 0 && uint64_t(-(offset + 1)) + 1 > base;
  bool past = offset > 0 && uint64_t(offset) > LARGEST_POSITION - base;
  if (before || past) return HostResult<uint64_t>::fail(EINVAL);
  handle->at = offset < 0 ? base - (uint64_t(-(offset + 1)) + 1) : base + uint64_t(offset);
  return {handle->at, 0};
}

HostResult<uint64_t> MemoryFiles::size(File file) {
  Handle* handle = nullptr;
  Node* node = handleNode(file, handle);
  if (!node) return HostResult<uint64_t>::fail(EBADF);
  return {node->bytes.size(), 0};
}

int MemoryFiles::truncate(File file, uint64_t length) {
  Handle* handle = nullptr;
  Node* node = handleNode(file, handle);
  if (!node) return EBADF;
  if (!handle->write) return EINVAL;
  uint64_t now = node->bytes.size();
  // Only growth is checked, so a file can be cut on a full disk.
  if (length > now && length - now > room()) return EFBIG;
  node->bytes.resize(size_t(length));
  used_ = used_ - now + length;
  node->changed = true;
  return 0;
}

HostResult<HostEntry> MemoryFiles::stat(const std::string& path) {
  Walk w = walkTo(path);
  if (w.error || w.node == 0) return HostResult<HostEntry>::fail(w.error ? w.error : ENOENT);
  const Node& node = nodes_.at(w.node);
  return {HostEntry{node.kind, node.bytes.size(), node.writable, DEVICE, w.node}, 0};
}

bool MemoryFiles::exists(const std::string& path) {
  Walk w = walkTo(path);
  return w.error == 0 && w.node != 0;
}

HostResult<std::vector<std::string>> MemoryFiles::list(const std::string& directory) {
  using Names = std::vector<std::string>;
  Walk w = walkTo(directory);
  if (w.error || w.node == 0) return HostResult<Names>::fail(w.error ? w.error : ENOENT);
  if (nodes_.at(w.node).kind != HostEntryKind::Directory) return HostResult<Names>::fail(ENOTDIR);
  std::string prefix = w.path == "/" ? "/" : w.path + "/";
  Names names;
  names.reserve(8);  // a directory of a few entries in one allocation
  // Under "/a/" both "/a/b" and "/a/b/c" match the prefix; the slash left in "b/c" marks it as
  // deeper, and it is skipped.
  for (auto at = names_.upper_bound(prefix); at != names_.end() && at->first.compare(0, prefix.size(), prefix) == 0;
       ++at) {
    std::string_view rest = std::string_view(at->first).substr(prefix.size());
    if (rest.find('/') == std::string_view::npos) names.emplace_back(rest);
  }
  return {std::move(names), 0};
}

int MemoryFiles::makeDirectory(const std::string& path) {
  // walk() rather than walkTo(), so "new/" is accepted, and a file named with a final "/" gives
  // EEXIST.
  Walk w = walk(path);
  if (w.error) return w.error;
  if (w.node != 0) return EEXIST;
  make(w.path, HostEntryKind::Directory, true);
  return 0;
}

int MemoryFiles::remove(const std::string& path) {
  Walk w = walkTo(path);
  if (w.error) return w.error;
  if (w.node == 0) return ENOENT;
  Node& node = nodes_.at(w.node);
  // Since directories cannot be removed, no name loses its parent, which the ".." lookup in walk()
  // depends on.
  if (node.kind == HostEntryKind::Directory) return EISDIR;
  node.named = false;
  names_.erase(w.path);
  namesChanged_ = true;
  release(w.node);
  return 0;
}

HostResult<machine::HostSpace> MemoryFiles::space(const std::string& path) {
  Walk w = walkTo(path);
  if (w.error || w.node == 0) return HostResult<machine::HostSpace>::fail(w.error ? w.error : ENOENT);
  return {machine::HostSpace{room(), size_}, 0};
}

int MemoryFiles::put(const std::string& path, std::span<const uint8_t> bytes) {
  // The old contents are given up before the write, so their room can be reused, but a failure
  // does not bring them back.
  auto file = open(path, {machine::HostAccess::Write, machine::HostCreate::Truncate});
  if (!file.ok()) return file.error;
  auto written = write(file.value, bytes);
  close(file.value);
  if (!written.ok()) return written.error;
  return written.value == bytes.size() ? 0 : ENOSPC;
}

void MemoryFiles::keep() {
  keptNames_ = names_;
  keptNodes_.clear();
  for (const auto& [id, node] : nodes_) {
    if (!node.named) continue;
    Node& kept = keptNodes_.emplace_hint(keptNodes_.end(), id, node)->second;
    kept.opens = 0;
    kept.changed = false;
  }
  for (auto& entry : nodes_) entry.second.changed = false;
  keptNext_ = nextNode_;
  keptSize_ = size_;
  // Summed afresh because used_ may include files removed while open, which are not kept.
  keptUsed_ = 0;
  for (const auto& entry : keptNodes_) keptUsed_ += entry.second.bytes.size();
  namesChanged_ = false;
}

void MemoryFiles::restore() {
  // No release() is needed: putBack below resets the open counts and erases nodes that were not
  // kept.
  for (Handle& handle : handles_) handle = Handle{};
  // A node's bytes are copied back only when they changed, into the room
  // they already have.
  putBack(nodes_, keptNodes_, [](Node& node) {
    node.opens = 0;
    return !node.changed && node.named;
  });
  // Every number is copied, since a name removed and made again leads to a different node.
  if (namesChanged_) putBack(names_, keptNames_, [](uint64_t) { return false; });
  namesChanged_ = false;
  // Numbers start again from the same point, so a repeated run gets the same identities from
  // stat().
  nextNode_ = keptNext_;
  size_ = keptSize_;
  used_ = keptUsed_;
}

}  // namespace testing_support
