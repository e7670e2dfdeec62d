// The break signals: each becomes its Ctrl-Break and exit status, SIGPIPE
// and SIGXFSZ are ignored, and a host call waiting on the outside world gives up when a
// break signal cuts it short.
#include "host/lib/Signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "host/lib/InputFile.h"
#include "host/lib/PosixHost.h"
#include "tests/support/TempDir.h"

namespace {

using machine::BreakKind;

// SIGPIPE and SIGXFSZ end no run, but their dispositions are changed too and so have to be saved
// and put back with the rest.
constexpr std::array<int, 6> CAUGHT = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// Installs the handlers for one test and puts back what the test process had.
class SignalsTest : public ::testing::Test {
 protected:
  // The old handlers must be read before the new ones go in, or the destructor would put back the
  // wrong ones. The last call drops a break left pending by an earlier test.
  SignalsTest() {
    for (size_t i = 0; i < CAUGHT.size(); ++i) sigaction(CAUGHT[i], nullptr, &saved_[i]);
    host::installBreakSignals();
    host::takeSignalBreak();
  }
  // A break that a failed test left untaken is cleared, so that it can't reach the next test.
  ~SignalsTest() override {
    host::takeSignalBreak();
    for (size_t i = 0; i < CAUGHT.size(); ++i) sigaction(CAUGHT[i], &saved_[i], nullptr);
  }

 private:
  // Entry i belongs to CAUGHT[i]; both loops rely on the shared index.
  std::array<struct sigaction, CAUGHT.size()> saved_{};
};

TEST_F(SignalsTest, EachBreakSignalEndsTheRunWithItsStatus) {
  struct Case {
    int signal;
    BreakKind kind;
    int status;
  } cases[] = {{SIGINT, BreakKind::Interrupt, 130},
               {SIGTERM, BreakKind::Terminate, 143},
               {SIGHUP, BreakKind::Hangup, 129},
               {SIGQUIT, BreakKind::Quit, 131}};
  for (const auto& c : cases) {
    struct sigaction now {};
    sigaction(c.signal, nullptr, &now);
    EXPECT_EQ(now.sa_flags & SA_RESTART, 0) << c.signal;  // a blocked call returns
    // raise returns only after the handler has run in this thread, so the pending flag can be
    // checked at once with no waiting.
    ASSERT_EQ(raise(c.signal), 0);
    EXPECT_TRUE(host::signalBreakPending());
    BreakKind kind = host::takeSignalBreak();
    EXPECT_EQ(kind, c.kind) << c.signal;
    // The status is 128 plus the signal number: SIGINT is 2 and gives 130, SIGTERM is 15 and gives
    // 143.
    EXPECT_EQ(host::exitStatusFor(0, kind), c.status) << c.signal;
    EXPECT_EQ(host::takeSignalBreak(), BreakKind::None);  // once
  }
}

TEST_F(SignalsTest, AWriteToAClosedPipeFailsInsteadOfEndingTheProcess) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With no reader left, the write below raises SIGPIPE, whose default action would end the test
  // process.
  close(fds[0]);
  char byte = 'x';
  EXPECT_EQ(write(fds[1], &byte, 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
  EXPECT_FALSE(host::signalBreakPending());
}

TEST_F(SignalsTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
  testing_support::TempDir dir;
  int fd = open((dir.path() + "/big").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::array<char, 8192> bytes{};
  // Of 8,192 bytes, 4,096 fit and are written as a short count. The second write starts exactly at
  // the limit, can place nothing and fails.
  ssize_t first = write(fd, bytes.data(), bytes.size());  // what fits under the limit
  ssize_t second = write(fd, bytes.data(), bytes.size());
  // Kept now, because setrlimit and close may change errno.
  int error = errno;
  // The limit holds for the whole process, so it is lifted before any expectation can write output
  // or leave the test.
  setrlimit(RLIMIT_FSIZE, &saved);
  close(fd);
  EXPECT_EQ(first, 4096);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(error, EFBIG);
  EXPECT_FALSE(host::signalBreakPending());
}

TEST_F(SignalsTest, AWaitForAnInputPipeEndsAtABreak) {
  testing_support::TempDir dir;
  std::string fifo = dir.path() + "/keys";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);  // nobody ever writes to it
  // The signal is aimed at this thread, the one that will be blocked. Sent to the process, it
  // could be handled by the other thread and leave the wait uninterrupted.
  pthread_t waiting = pthread_self();
  std::thread breaker([waiting] {
    // Gives the reader time to be waiting already when the signal comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(waiting, SIGINT);
  });
  std::string text;
  auto start = std::chrono::steady_clock::now();
  std::string error = host::readInputFile(fifo, 60'000'000'000, text);  // a minute's idle limit
  auto waited = std::chrono::steady_clock::now() - start;
  // Joined before the expectations, as destroying a thread that is still joinable ends the
  // process.
  breaker.join();
  EXPECT_EQ(error, "cannot read " + fifo + ": Interrupted system call");
  // Far below the idle limit of a minute, so it was the signal that ended the wait and not the
  // limit.
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_EQ(host::takeSignalBreak(), BreakKind::Interrupt);
}

}  // namespace
