// For tests that run a program in its own process: started in a folder of the test's, which is
// also its data, runtime and home folder, so that it shares nothing with the user's session.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace kernel::testing {

// Starts `args` (the program's path first) in `dir` with XDG_DATA_HOME, XDG_RUNTIME_DIR and HOME
// there, a plain PATH and `extraEnv` besides. Standard output goes to `outPath` (kept when
// empty), standard error to `errPath`. The process, or -1 when it could not be started.
inline pid_t SpawnInFolder(const std::string& dir, const std::vector<std::string>& args, const std::string& outPath,
                           const std::string& errPath, const std::vector<std::string>& extraEnv = {}) {
  std::vector<std::string> env = {"XDG_DATA_HOME=" + dir, "XDG_RUNTIME_DIR=" + dir, "HOME=" + dir,
                                  "PATH=/usr/bin:/bin"};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int outFlags = outPath == "/dev/null" ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC;
  if (!outPath.empty()) posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), outFlags, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace kernel::testing
