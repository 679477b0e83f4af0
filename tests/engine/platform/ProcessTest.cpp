// Process numbers: this process, a running one, an ended one and numbers that name none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Process.h"

TEST(Process, running_processes_are_seen_and_ended_or_impossible_numbers_are_not) {
  EXPECT_EQ(eng::CurrentProcessId(), static_cast<long>(::getpid()));
  EXPECT_TRUE(eng::ProcessRunning(eng::CurrentProcessId()));
  EXPECT_TRUE(eng::ProcessRunning(1)) << "the first process runs under another user: still running";

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(eng::ProcessRunning(child)) << "ended and reaped";

  for (long none : {0L, -1L, -4711L, 0x7fffffffL + 1, 1L << 40}) EXPECT_FALSE(eng::ProcessRunning(none)) << none;
}
