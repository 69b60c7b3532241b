/*
 * Gives the save tests child processes, file access and scratch folders. Run starts a program with
 * its output sent to files in a ScratchDir, waits for it, and loads those files before the folder
 * is removed. PeerCommand builds the command line for the formatter peer, which PeerProblem passes
 * to Run as a trial read of a stored file. The read and write helpers open files in binary mode,
 * so bytes and line ends pass unchanged.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace savetest {

namespace fs = std::filesystem;

// Needs at least the program name in argv. Because output goes to files and not pipes, a child
// that prints a lot cannot block on a full pipe while the parent waits.
ProcessResult Run(const std::vector<std::string>& argv) {
  ProcessResult result;
  ScratchDir scratch;
  const std::string outPath = scratch / "out";
  const std::string errPath = scratch / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that reads its input gets end of file at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // Old values are dropped first, as a variable listed twice would leave it open which one the
    // child sees.
    if (std::strncmp(*e, "LC_ALL=", 7) != 0 && std::strncmp(*e, "LANG=", 5) != 0) env.emplace_back(*e);
  }
  env.emplace_back("LC_ALL=C.UTF-8");
  env.emplace_back("LANG=C.UTF-8");
  std::vector<char*> envp;
  // These pointers refer into env's strings, so env must not change until the spawn is done.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args(argv);
  std::vector<char*> argp;
  for (auto& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);

  pid_t pid = 0;
  // The error comes back as the return value, not in errno.
  const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
    return result;
  }
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  return result;
}

fs::path VectorsDir() { return fs::path(DEADLANE_SOURCE_DIR) / "tests" / "data" / "nrbf"; }

std::vector<std::string> PeerCommand(std::vector<std::string> args) {
  args.insert(args.begin(), {DEADLANE_MONO, DEADLANE_PEER_EXE});
  return args;
}

std::string PeerSkipReason() {
  if (std::string(DEADLANE_PEER_EXE).empty()) {
    return "Mono (mcs and mono) was not found when the build was configured: the tests against the .NET "
           "formatter do not run";
  }
  if (const char* value = std::getenv("DEADLANE_NO_PEER"); value && std::string(value) == "1") {
    return "DEADLANE_NO_PEER=1";
  }
  return {};
}

std::string PeerProblem() {
  // The static runs the peer once per test process; later calls return the stored answer.
  static const std::string problem = [] {
    const ProcessResult r = Run(PeerCommand({"read", (VectorsDir() / "fresh.dat").string()}));
    if (r.exitCode == 0) return std::string();
    return "exit " + std::to_string(r.exitCode) + ": " + r.err;
  }();
  return problem;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
  std::string pattern = (fs::temp_directory_path() / "deadlane-data-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a scratch folder";
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports failure without throwing from the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace savetest
