// Starting a program that finds some folders read-only, as on a home the administrator made
// read-only or a full disk, for the program and everything it starts, while the test itself
// still writes there. Modes do not do that for root, which writes anyway: the program runs in a
// mount namespace of its own where each folder is a read-only view of itself (in a user
// namespace of its own too when the test does not run as root, its user and group mapped to
// themselves). The host's other processes see nothing of it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lumen::test {

// Starts path with argv and envp (null-terminated) as the leader of a process group of its own,
// with its standard error on errorFd when that is not -1. Answers its process id, or 0 with the
// reason in *error.
pid_t StartWithReadOnlyFolders(const std::string& path, char* const argv[], char* const envp[],
                               const std::vector<std::string>& readOnly, int errorFd,
                               std::string* error);

}  // namespace lumen::test
