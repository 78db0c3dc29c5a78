#pragma once
// Starting another program as a child that goes when its parent goes
// (PR_SET_PDEATHSIG), with a failed exec told apart from a good one: the
// child reports exec's errno through a close-on-exec pipe, which a good exec
// closes. Linux only; no library beyond the C library.
#include <sys/types.h>

namespace lumora {

// What the child's signals are when it runs the program.
enum class SignalsInChild {
  kInherited,  // the parent's mask and what it ignores, as fork leaves them
  kUnblocked,  // no signal blocked, and SIGPIPE taken by default again
};

struct StartedChild {
  pid_t pid = 0;            // the child running the program; 0 when none runs
  int error = 0;            // otherwise the errno of what failed
  bool execFailed = false;  // whether that was the exec (the child was collected)
};

// Starts path with argv (argv[0] first, a null last) and envp, or this
// process's environment when envp is null. A child whose parent has ended
// before it could ask for the signal runs nothing.
StartedChild StartChild(const char* path, char* const argv[], char* const envp[],
                        SignalsInChild signals);

// The exit status of a child that ended, from waitpid's status: its own, or
// 128 + the signal that ended it.
int ExitStatusOf(int waitStatus);

}  // namespace lumora
