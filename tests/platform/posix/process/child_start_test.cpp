/*
 * Starts real processes through StartChild and judges them by how they end. Where RunShell is
 * used, a shell script turns what the child sees, such as a variable or the effect of a signal,
 * into an exit status, and WaitFor collects it as one number. The failed exec and the death of a
 * parent are tested on StartChild directly, the latter watched through /proc. The environment, the
 * signal mask and the handling of SIGPIPE belong to the whole test process, so the tests that
 * change them undo it at their end.
 */
#include "platform/posix/process/child_start.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace lumora {
namespace {

// The status the child ended with, waited for.
int WaitFor(pid_t child) {
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR means waiting again.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitStatusOf(status);
}

// Runs `sh -c script` and waits for it.
int RunShell(const char* script, char* const envp[], SignalsInChild signals) {
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(script),
                  nullptr};
  const StartedChild started = StartChild("/bin/sh", argv, envp, signals);
  EXPECT_GT(started.pid, 0) << "errno " << started.error;
  // No test expects -1, so after a failed start the caller's comparison fails as well.
  return started.pid > 0 ? WaitFor(started.pid) : -1;
}

TEST(StartChildTest, AFailedExecIsReportedWithItsErrnoAndTheChildCollected) {
  // The first path does not exist; the second does but is a directory, which exec refuses with
  // EACCES.
  const struct {
    const char* path;
    int error;
  } cases[] = {{"/nonexistent/lumora-program", ENOENT}, {"/", EACCES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char* argv[] = {const_cast<char*>(c.path), nullptr};
    const StartedChild started = StartChild(c.path, argv, nullptr, SignalsInChild::kInherited);
    EXPECT_EQ(started.pid, 0);
    EXPECT_TRUE(started.execFailed);
    EXPECT_EQ(started.error, c.error);
    // No child is left to collect, not even a zombie.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    // With a child still running the call would return 0, with a zombie its pid. ECHILD means no
    // children at all, so children started by earlier tests must have been collected too.
    EXPECT_EQ(errno, ECHILD);
  }
}

TEST(StartChildTest, TheProgramGetsItsArgumentsAndTheEnvironmentGivenOrThisOne) {
  ASSERT_EQ(setenv("LUMORA_CHILD_CODE", "5", 1), 0);
  char given[] = "LUMORA_CHILD_CODE=7";
  char* envp[] = {given, nullptr};
  // The given block wins over the 5 set in this process; with nullptr the child sees that 5.
  EXPECT_EQ(RunShell("exit \"$LUMORA_CHILD_CODE\"", envp, SignalsInChild::kInherited), 7);
  EXPECT_EQ(RunShell("exit \"$LUMORA_CHILD_CODE\"", nullptr, SignalsInChild::kInherited), 5);
  unsetenv("LUMORA_CHILD_CODE");
}

TEST(StartChildTest, UnblockedSignalsUndoTheParentsBlockedAndIgnoredOnes) {
  // The parent blocks SIGTERM and ignores SIGPIPE, as lumora-idle does; the
  // child dies of each when it sends it to itself.
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, &before), 0);
  // A blocked signal and an ignored one both stay so across fork and exec, so the child has them
  // unless StartChild resets them.
  void (*pipeBefore)(int) = signal(SIGPIPE, SIG_IGN);
  // A signal still blocked or ignored would let the script go on to its exit 0. Killed by SIGTERM,
  // which is 15, it gives 143 instead.
  EXPECT_EQ(RunShell("kill -s TERM $$; exit 0", nullptr, SignalsInChild::kUnblocked),
            128 + SIGTERM);
  EXPECT_EQ(RunShell("kill -s PIPE $$; exit 0", nullptr, SignalsInChild::kUnblocked),
            128 + SIGPIPE);
  signal(SIGPIPE, pipeBefore);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Whether the process has ended: gone, or a zombie nobody collected yet.
bool HasEnded(pid_t pid) {
  // The line begins with the pid, the name in parentheses and the state letter. Splitting at
  // spaces finds the state as long as the name has none, as in "(sleep)".
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidField, name, state;
  if (!(stat >> pidField >> name >> state)) return true;
  return state == "Z" || state == "X";
}

TEST(StartChildTest, TheChildGoesWhenItsParentGoes) {
  // A forked process in between acts as the parent, so that it can end while the test lives on.
  // The pipe brings back the pid of the child it started.
  int pidPipe[2];
  ASSERT_EQ(pipe(pidPipe), 0);
  const pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("60"), nullptr};
    const StartedChild started =
        StartChild("/bin/sleep", argv, nullptr, SignalsInChild::kInherited);
    ssize_t ignored = write(pidPipe[1], &started.pid, sizeof started.pid);
    (void)ignored;
    // Ends the fork without running the exit handlers it copied from the test program.
    _exit(0);
  }
  // While this process held the write end itself, the read below would never see the end of the
  // pipe if the fork ended without writing.
  close(pidPipe[1]);
  pid_t child = 0;
  ASSERT_EQ(read(pidPipe[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  close(pidPipe[0]);
  EXPECT_EQ(WaitFor(parent), 0);
  // A failed start sends 0. The test must stop on it, because kill with pid 0 signals the caller's
  // whole process group.
  ASSERT_GT(child, 0);
  // The sleep of 60 seconds outlasts this limit, so a child gone in time did not simply finish.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!HasEnded(child) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(HasEnded(child));
  if (!HasEnded(child)) kill(child, SIGKILL);
}

TEST(StartChildTest, ExitStatusIsTheChildsOwnOrTheSignalAbove128) {
  EXPECT_EQ(RunShell("exit 3", nullptr, SignalsInChild::kInherited), 3);
  EXPECT_EQ(RunShell("kill -s KILL $$", nullptr, SignalsInChild::kInherited), 128 + SIGKILL);
}

}  // namespace
}  // namespace lumora
