#pragma once
// Running a check as a user whom permissions stop.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace qeltest {

/// The user and group the checks run as when the tests run as root.
constexpr int kUnprivilegedId = 65534;

/// Runs check in a child process as an unprivileged user when the tests run as root (whom no
/// permission stops), else in this process; true when the check held.
inline bool AsUnprivilegedUser(std::function<bool()> const& check) {
  if (::geteuid() != 0) return check();
  pid_t const child = ::fork();
  if (child == 0) {
    bool const ok = ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0 && check();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qeltest
