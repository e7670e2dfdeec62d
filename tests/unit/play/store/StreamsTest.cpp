/*
 * Drives the buffered streams from open to close and compares their results with the file on the
 * host and with the StreamRecord in machine memory. Reads and writes pass through one buffer per
 * stream, and a write waits there until the buffer fills, a read needs the file, or the stream is
 * flushed or closed. Handles 0 to 2 bypass this and go to the system. The helpers wrap the calls
 * that should succeed, while failures are tested on the calls themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "play/core/Errors.h"
#include "play/core/Streams.h"
#include "tests/unit/play/store/StoreFixture.h"

using namespace play;
using store_test::Pattern;

namespace {

class StreamsTest : public store_test::StoreTest {
 protected:
  // A failed open is recorded and gives 0, and the test goes on with that handle.
  static uint16_t Open(Player& p, const char* name, uint16_t mode) {
    uint16_t handle = 0;
    EXPECT_TRUE(StreamOpen(p, name, mode, handle)) << name << ": " << PendingText(p);
    return handle;
  }
  static std::vector<uint8_t> Read(Player& p, uint16_t handle, size_t count) {
    std::vector<uint8_t> bytes(count);
    uint16_t delivered = 0;
    EXPECT_TRUE(StreamRead(p, handle, bytes, delivered)) << PendingText(p);
    // Cut to what arrived, so the size of the result tells a short read from a full one.
    bytes.resize(delivered);
    return bytes;
  }
  static void Write(Player& p, uint16_t handle, const std::vector<uint8_t>& bytes) {
    uint16_t written = 0;
    EXPECT_TRUE(StreamWrite(p, handle, bytes, written)) << PendingText(p);
    EXPECT_EQ(written, bytes.size());
  }
  // A live reference into machine memory, not a copy: changes through it reach the stream. The
  // handle must have a record, as nothing here checks it.
  static StreamRecord& Record(Player& p, uint16_t handle) {
    return p.machine.memory.view<StreamRecord>(p.state.store.StreamTable[handle].linear());
  }
  static std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return std::vector<uint8_t>(v.begin() + from, v.begin() + from + n);
  }
};

TEST_F(StreamsTest, OnlyLowerCaseRAndWAreModes) {
  dir.write("a.dat", Pattern(10, 1));
  runPlayer([&](Player& p) {
    // 0x0172 has 'r' in its low byte, so the mode must be compared in all 16 bits.
    for (uint16_t mode : {uint16_t('R'), uint16_t('W'), uint16_t('a'), uint16_t(0x0172), uint16_t(0)}) {
      uint16_t handle = 0;
      EXPECT_FALSE(StreamOpen(p, "a.dat", mode, handle)) << mode;
      EXPECT_EQ(PendingText(p), "Bad mode in fopen");
    }
    EXPECT_EQ(p.machine.files.openFileCount(), 0);
    // Getting the first stream handle, 3, shows that the refused opens used up no slot.
    EXPECT_EQ(Open(p, "a.dat", 'r'), 3);
  });
}

TEST_F(StreamsTest, ReadsStopAtTheEndOfTheFileWithoutFailing) {
  auto content = Pattern(12'000, 2);
  dir.write("a.dat", content);
  runPlayer([&](Player& p) {
    uint16_t s = Open(p, "a.dat", 'r');
    EXPECT_EQ(Read(p, s, 10'000), Slice(content, 0, 10'000));
    // 10,000 of the 12,000 bytes are gone, so 2,000 arrive; the read after that gives 0 and still
    // succeeds.
    EXPECT_EQ(Read(p, s, 10'000), Slice(content, 10'000, 2'000));
    EXPECT_EQ(Read(p, s, 10'000).size(), 0u);
    EXPECT_EQ(PendingText(p), "");
  });
}

TEST_F(StreamsTest, AReadAcrossTheBufferedPartRefillsAndGoesOn) {
  auto content = Pattern(12'000, 3);
  dir.write("a.dat", content);
  runPlayer([&](Player& p) {
    uint16_t s = Open(p, "a.dat", 'r');
    EXPECT_EQ(Read(p, s, 8'092), Slice(content, 0, 8'092));
    EXPECT_EQ(Read(p, s, 300), Slice(content, 8'092, 300));  // 100 buffered, then 200 from the refill
    // The refill starts at the next whole buffer, 8,192, not at the 8,092 where the read began.
    // The position is 8,092 + 300 = 8,392, and the buffer holds the file's last 3,808 bytes.
    EXPECT_EQ(Record(p, s).buffer_base, 8'192u);
    EXPECT_EQ(Record(p, s).position, 8'392u);
    EXPECT_EQ(Record(p, s).valid, 12'000 - 8'192);
  });
}

TEST_F(StreamsTest, AReadOfNothingAsksTheSystemNothing) {
  dir.write("a.dat", Pattern(100, 4));
  runPlayer([&](Player& p) {
    uint16_t s = Open(p, "a.dat", 'r');
    p.machine.files.close(Record(p, s).system_handle);  // any system call would now fail
    EXPECT_EQ(Read(p, s, 0).size(), 0u);
    std::vector<uint8_t> one(1);
    // Starts at 9 so that the 0 checked below must come from the failing call.
    uint16_t delivered = 9;
    EXPECT_FALSE(StreamRead(p, s, one, delivered));
    EXPECT_EQ(PendingText(p), "Invalid handle");
    EXPECT_EQ(delivered, 0);
  });
}

TEST_F(StreamsTest, WritesReachTheFileInWholeBuffers) {
  auto content = Pattern(20'000, 5);
  runPlayer([&](Player& p) {
    uint16_t s = Open(p, "out.dat", 'w');
    Write(p, s, content);
    // 20,000 bytes fill two buffers of 8,192, which go out at once; the other 3,616 wait in the
    // record until the flush.
    EXPECT_EQ(dir.read("out.dat"), Slice(content, 0, 2 * 8'192));
    EXPECT_EQ(Record(p, s).pending, 3'616);
    ASSERT_TRUE(StreamFlush(p, s));
    EXPECT_EQ(dir.read("out.dat"), content);
    EXPECT_EQ(Record(p, s).pending, 0);
    Write(p, s, Pattern(10, 6));
    ASSERT_TRUE(StreamClose(p, s));
    // The ten bytes written after the flush were still waiting, so the close has to write them:
    // 20,000 + 10.
    EXPECT_EQ(dir.read("out.dat").size(), 20'010u);
    EXPECT_EQ(p.machine.files.openFileCount(), 0);
  });
}

TEST_F(StreamsTest, AWriteTheDiskCannotTakeFails) {
  host.fs.diskRoom = 0;  // every write comes back with nothing written
  runPlayer([&](Player& p) {
    uint16_t s = Open(p, "full.dat", 'w');
    Write(p, s, Pattern(100, 1));           // buffered: accepted
    uint16_t written = 0;
    // With 100 bytes waiting, 8,192 more overfill the buffer and force a write to the disk.
    EXPECT_FALSE(StreamWrite(p, s, Pattern(8'192, 2), written));
    EXPECT_EQ(PendingText(p), "Disk full");
    // Gives the close below something to write out, so that it meets the full disk too.
    Write(p, s, Pattern(10, 3));
    EXPECT_FALSE(StreamClose(p, s));
    EXPECT_EQ(PendingText(p), "Disk full");
    EXPECT_FALSE(p.state.store.StreamTable[s].isNull());  // still open, the bytes dropped
    // Nothing is left to write, so this close succeeds although the disk is still full.
    EXPECT_TRUE(StreamClose(p, s));
  });
}

TEST_F(StreamsTest, StreamsOnOneFileSeeEachOthersBytes) {
  runPlayer([&](Player& p) {
    auto mine = Pattern(100, 7), theirs = Pattern(300, 8);
    // Both streams are open before anything is written, and each keeps its own position, so the
    // bytes written through b do not move a.
    uint16_t a = Open(p, "shared.dat", 'w');
    uint16_t b = Open(p, "shared.dat", 'w');
    Write(p, b, theirs);
    ASSERT_TRUE(StreamClose(p, b));
    Write(p, a, mine);
    // A read goes to the file: the bytes waiting in the buffer go first.
    EXPECT_EQ(Read(p, a, 50), Slice(theirs, 100, 50));
    auto more = Pattern(20, 9);
    // The read took a to 150, but its buffer may hold bytes from further on. The write must land
    // at 150, where the caller stands, and not where the system's file position was left.
    Write(p, a, more);
    // The 20 waiting bytes go out to 150 to 169 first, and the read goes on at 170.
    EXPECT_EQ(Read(p, a, 10), Slice(theirs, 170, 10));
    ASSERT_TRUE(StreamClose(p, a));
    auto file = dir.read("shared.dat");
    // Still 300: the writes through a replaced bytes in the middle and did not cut the file off.
    ASSERT_EQ(file.size(), 300u);
    EXPECT_EQ(Slice(file, 0, 100), mine);
    EXPECT_EQ(Slice(file, 100, 50), Slice(theirs, 100, 50));
    EXPECT_EQ(Slice(file, 150, 20), more);
    EXPECT_EQ(Slice(file, 170, 130), Slice(theirs, 170, 130));
  });
}

TEST_F(StreamsTest, HandlesOutsideTheOpenStreamsAreBad) {
  dir.write("a.dat", Pattern(10, 1));
  runPlayer([&](Player& p) {
    uint16_t s = Open(p, "a.dat", 'r');
    ASSERT_TRUE(StreamClose(p, s));
    std::vector<uint8_t> bytes(4);
    uint16_t count;
    // Handle 0 is missing here because reading from it is allowed. 19 is the last slot of the
    // table and 20 the first number past it; s was open but has been closed.
    for (uint16_t h : {uint16_t(1), uint16_t(2), s, uint16_t(19), uint16_t(20), uint16_t(0xFFFF)}) {
      EXPECT_FALSE(StreamRead(p, h, bytes, count)) << h;
      EXPECT_EQ(PendingText(p), "Bad stream handle") << h;
    }
    // Handles 1 and 2 are left out, since they accept writes.
    for (uint16_t h : {uint16_t(0), s, uint16_t(20)}) {
      EXPECT_FALSE(StreamWrite(p, h, bytes, count)) << h;
      EXPECT_EQ(PendingText(p), "Bad stream handle") << h;
    }
    // Closing and flushing refuse all three standard handles, though reads or writes on them work.
    for (uint16_t h : {uint16_t(0), uint16_t(1), uint16_t(2), s, uint16_t(20)}) {
      EXPECT_FALSE(StreamClose(p, h)) << h;
      EXPECT_EQ(PendingText(p), "Bad stream handle") << h;
      EXPECT_FALSE(StreamFlush(p, h)) << h;
      EXPECT_EQ(PendingText(p), "Bad stream handle") << h;
    }
  });
}

// The records live in machine memory, where a routine can write over them.
TEST_F(StreamsTest, ARecordWhoseCountsPassTheBufferIsBad) {
  dir.write("a.dat", Pattern(10, 1));
  struct Case {
    uint16_t valid, pending;
  };
  // Both counts are tried one past the buffer, alone, and then together at the largest 16-bit
  // value. Either one is enough to make the record bad.
  for (Case c : {Case{STREAM_BUFFER_BYTES + 1, 0}, Case{0, STREAM_BUFFER_BYTES + 1}, Case{0xFFFF, 0xFFFF}}) {
    runPlayer([&](Player& p) {
      uint16_t s = Open(p, "a.dat", 'r');
      // At the top of memory, so that a count past the buffer would reach past memory's end.
      uint32_t top = machine::Memory::SIZE - sizeof(StreamRecord);
      // The low 4 bits become the offset and the rest the segment, so segment times 16 plus offset
      // gives top again.
      p.state.store.StreamTable[s] = machine::FarPtr{uint16_t(top & 15), uint16_t(top >> 4)};
      StreamRecord& r = Record(p, s);
      // Position and base agree, which leaves the counts as the reason for the refusal.
      r.position = r.buffer_base = 0;
      r.valid = c.valid;
      r.pending = c.pending;
      std::vector<uint8_t> bytes(4, 7);
      uint16_t count = 0;
      EXPECT_FALSE(StreamRead(p, s, bytes, count)) << c.valid << " " << c.pending;
      EXPECT_EQ(PendingText(p), "Bad stream handle");
      EXPECT_FALSE(StreamWrite(p, s, bytes, count));
      EXPECT_EQ(PendingText(p), "Bad stream handle");
      EXPECT_FALSE(StreamFlush(p, s));
      EXPECT_EQ(PendingText(p), "Bad stream handle");
    });
  }
}

TEST_F(StreamsTest, StandardHandlesGoStraightToTheSystem) {
  runPlayer([&](Player& p) {
    std::vector<uint8_t> text = {'h', 'i', '\r', '\n'};
    uint16_t written = 0;
    ASSERT_TRUE(StreamWrite(p, 2, text, written));
    EXPECT_EQ(written, 4);
    ASSERT_TRUE(StreamWrite(p, 1, text, written));
    // The text is there without a flush or a close, so these handles hold nothing back in a
    // buffer.
    EXPECT_EQ(host.err, "hi\r\n");
    EXPECT_EQ(host.out, "hi\r\n");
    std::vector<uint8_t> in(10);
    uint16_t delivered = 9;
    ASSERT_TRUE(StreamRead(p, 0, in, delivered));
    // An empty read counts as success, the same as at the end of a file.
    EXPECT_EQ(delivered, 0);  // the console has no bytes for a file read
  });
}

TEST_F(StreamsTest, WhenTheSystemRunsOutOfHandlesNoSlotIsTaken) {
  constexpr int FILE_HANDLES = machine::DosFiles::HANDLE_COUNT - machine::DosFiles::FIRST_FILE_HANDLE;
  // There are 17 stream slots. With that many file handles or more, the system's limit could not
  // be met first.
  if (FILE_HANDLES >= 17) GTEST_SKIP() << "the stream slots run out first";
  dir.write("a.dat", Pattern(10, 1));
  runPlayer([&](Player& p) {
    for (int i = 0; i < FILE_HANDLES; ++i) EXPECT_EQ(Open(p, "a.dat", 'r'), FIRST_STREAM + i);
    uint16_t handle = 0;
    EXPECT_FALSE(StreamOpen(p, "a.dat", 'r', handle));
    EXPECT_EQ(PendingText(p), "No handles");
    // The slot that the failed open would have used must stay empty: with 15 file handles the
    // streams are 3 to 17, and slot 18 is checked.
    EXPECT_TRUE(p.state.store.StreamTable[FIRST_STREAM + FILE_HANDLES].isNull());
  });
}

TEST_F(StreamsTest, SeventeenStreamsAtMost) {
  dir.write("a.dat", Pattern(10, 1));
  runPlayer([&](Player& p) {
    // DOS starts a process with 15 file handles; this one has enlarged its table.
    ASSERT_EQ(p.machine.files.setHandleCount(30), 0);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Open(p, "a.dat", 'r'), FIRST_STREAM + i);
    int before = p.machine.files.openFileCount();
    uint16_t handle = 0;
    EXPECT_FALSE(StreamOpen(p, "a.dat", 'r', handle));
    EXPECT_EQ(PendingText(p), "Out of stream handles");
    // The refused open must leave no system file open behind it, since no stream would exist to
    // close it.
    EXPECT_EQ(p.machine.files.openFileCount(), before);
  });
}

}  // namespace
