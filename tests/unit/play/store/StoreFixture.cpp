/*
 * Builds the machine and the player process that the store's tests run in, and gives them files,
 * patterns and memory limits to work with. The machine is made once per test and kept, so several
 * runs in one test share its files and host. Each run prepares the image and the block store
 * before it hands the player to the test's body.
 */
#include "tests/unit/play/store/StoreFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/top/Startup.h"
#include "play/store/BlockStore.h"

namespace store_test {

void ScratchDir::writeSparse(const std::string& name, uint64_t size) const {
  // Truncating first drops old content, so the length set next is one hole that reads as zeros.
  int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, off_t(size)), 0);
  ::close(fd);
}

std::vector<uint8_t> ScratchDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> all;
  for (const auto& e : std::filesystem::directory_iterator(path())) all.push_back(e.path().filename().string());
  // The directory gives its entries in no fixed order.
  std::sort(all.begin(), all.end());
  return all;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  // The sum is cut to 8 bits. The block number and the i >> 8 term keep blocks apart: byte 0 of
  // block 1 is 77 + 64 = 141 above byte 0 of block 0.
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 31 + (i >> 14) * 77 + seed * 13 + (i >> 8));
  return bytes;
}

StoreTest::StoreTest() { config.time = machine::TimeMode::Virtual; }

machine::Machine& StoreTest::machine() {
  // Waiting until the first use lets a test change config beforehand.
  if (!machine_) {
    machine_ = std::make_unique<machine::Machine>(host, config);
    machine_->files.setCurrentHostDirectory(dir.path());
  }
  return *machine_;
}

machine::ProcessEnd StoreTest::RunPlayerOn(machine::Machine& m, const std::function<void(play::Player&)>& body) {
  return m.run("C:\\PLAY.EXE", "", play::ImageLayout::TOTAL_PARAS, [&](const machine::Process& process) {
    play::Player p(m, process);
    play::PrepareImage(p);
    // A failure here leaves the lambda, so the body does not run on a store that did not start.
    ASSERT_TRUE(play::InitBlockStore(p));
    body(p);
  });
}

void StoreTest::LeaveRoomForBlocks(play::Player& p, unsigned blocks) {
  constexpr unsigned BLOCK_PARAS = 1024 + 1;  // with its control block
  constexpr unsigned SLACK = 512;             // small allocations that do not change the count
  unsigned keep = blocks * BLOCK_PARAS + SLACK;
  unsigned largest = p.machine.dosMemory.largestFree();
  ASSERT_GT(largest, keep);
  // Counts are in 16-byte paragraphs. For one block, 1,025 + 512 = 1,537 stay free; the extra 1
  // pays for a control block. The slack is smaller than a block, so it cannot hold another.
  auto filler = p.machine.dosMemory.allocate(uint16_t(largest - keep - 1), p.process.psp);
  ASSERT_EQ(filler.error, 0);
  ASSERT_EQ(p.machine.dosMemory.largestFree(), keep);
}

std::span<uint8_t> StoreTest::Bytes(play::Player& p, machine::FarPtr at, size_t size) {
  return p.machine.memory.span(at.linear(), size);
}

machine::FarPtr StoreTest::PatternArea(play::Player& p, uint8_t seed) {
  play::MemBlock block;
  EXPECT_TRUE(play::MemAlloc(p, play::BLOCK_SIZE, block));
  auto pattern = Pattern(play::BLOCK_SIZE, seed);
  std::copy(pattern.begin(), pattern.end(), Bytes(p, block.at).begin());
  return block.at;
}

bool StoreTest::HoldsPattern(play::Player& p, machine::FarPtr area, uint8_t seed) {
  auto expected = Pattern(play::BLOCK_SIZE, seed);
  auto got = Bytes(p, area);
  return std::equal(got.begin(), got.end(), expected.begin());
}

std::string StoreTest::PendingText(play::Player& p) {
  const char* text = play::LastError(p);
  return text ? text : "";
}

}  // namespace store_test
