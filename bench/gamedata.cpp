// Decode and encode of the typical save file, set beside the .NET binary formatter itself
// (the formatter peer of tests/data/peer under Mono) timing the same file in the same run.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/GameDataNrbfReader.h"
#include "data/GameDataNrbfWriter.h"
#include "engine/Result.h"

extern char** environ;

namespace {

// A file the formatter wrote, kept with the tests.
std::string TypicalPath() { return DEADLANE_SOURCE_DIR "/tests/data/nrbf/typical.dat"; }

// A file that cannot be opened gives an empty vector rather than an exception, which is why both
// benchmarks check for a record before timing.
std::vector<std::uint8_t> Typical() {
  std::ifstream in(TypicalPath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file is read from disk once, outside the timed loop, so the figure covers decoding from
// memory only.
void BM_GameDataDecode(benchmark::State& state) {
  const auto bytes = Typical();
  if (!GameDataNrbfReader::Read(bytes).record) {
    state.SkipWithError("typical.dat not found or not readable");
    return;
  }
  for (auto _ : state) {
    auto result = GameDataNrbfReader::Read(bytes);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_GameDataDecode);

void BM_GameDataEncode(benchmark::State& state) {
  const auto decoded = GameDataNrbfReader::Read(Typical());
  if (!decoded.record) {
    state.SkipWithError("typical.dat not found or not readable");
    return;
  }
  // Declared outside the loop so that its allocation can be reused between iterations, and so that
  // the size of the encoded file is still at hand for the byte count.
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    GameDataNrbfWriter::Write(*decoded.record, out, GameDataNrbfWriter::Options{});
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_GameDataEncode);

// Keeps each benchmark's time per iteration, in nanoseconds, for the comparison.
class Recorder : public benchmark::ConsoleReporter {
 public:
  // With repetitions, single runs are noted first and the median then replaces them. Once a name
  // is in medians_, later single runs no longer overwrite it; other aggregates, such as the mean,
  // are passed over.
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median when repetitions are asked for, else the single run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string name = run.run_name.function_name;
      if (!median && (run.run_type != Run::RT_Iteration || medians_.count(name))) continue;
      if (median) medians_.insert(name);
      // The multiplier is units per second: for microseconds it is 1e6, so toNs is 1000 and a time
      // of 2.5 becomes 2500 ns.
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      nanoseconds[name] = run.GetAdjustedRealTime() * toNs;
    }
    // The base class prints the usual table; without this call the results would be recorded but
    // not shown.
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;

 private:
  std::set<std::string> medians_;
};

// Runs `mono GameDataPeer.exe bench MODE FILE N` and reads its "MODE X ns/op" line, or says
// why it cannot.
engine::Result<double> PeerNanoseconds(const std::string& mode, int operations) {
  if (std::string(DEADLANE_PEER_EXE).empty()) {
    return engine::Error("Mono was not found when the build was configured");
  }
  int fds[2];
  if (::pipe(fds) != 0) return engine::Error(std::string("cannot make a pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end, and the read end, which it does
  // not use, is closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // posix_spawn takes an array of mutable char pointers, so each argument lives in a named string
  // that outlasts the call.
  std::string program = DEADLANE_MONO, peer = DEADLANE_PEER_EXE, bench = "bench", file = TypicalPath();
  std::string count = std::to_string(operations), m = mode;
  char* argv[] = {program.data(), peer.data(), bench.data(), m.data(), file.data(), count.data(), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The parent's write end is closed by now; while it stayed open, the read below would never see
  // the end of the output. Reading to the end before waiting also keeps a child with much to say
  // from blocking on a full pipe.
  std::string out;
  if (spawned == 0) {
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  // The order matters: waitpid runs only if the spawn succeeded and so pid is valid, and status is
  // examined only once waitpid has filled it in.
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return engine::Error("the formatter peer did not run (" + peer + ")");
  }
  double ns = -1;
  // Fifteen characters at most are read into the word, leaving the sixteenth for the terminator.
  char word[16] = {};
  if (std::sscanf(out.c_str(), "%15s %lf ns/op", word, &ns) != 2) {
    return engine::Error("unexpected answer from the formatter peer: " + out);
  }
  return ns;
}

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the recorder can be passed in and read afterwards.
// The peer starts only when all the benchmarks are done, so the two do not compete for the
// processor.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  int operations = 20000;
  // atoi gives 0 for text that is not a number, and the floor of 1 turns that, or a negative
  // count, into a single operation.
  if (const char* n = std::getenv("DEADLANE_PEER_BENCH_OPS")) operations = std::max(1, std::atoi(n));
  std::printf("\n%-8s %14s %18s %10s\n", "", "ours ns/op", ".NET formatter", "ratio");
  const std::pair<const char*, const char*> rows[] = {{"decode", "read"}, {"encode", "write"}};
  for (const auto& [label, mode] : rows) {
    // The name must equal the benchmark function's name, since that is the key the recorder stores
    // under.
    const std::string name = std::string("BM_GameData") + (label[0] == 'd' ? "Decode" : "Encode");
    const auto ours = recorder.nanoseconds.find(name);
    // A benchmark that was filtered out or skipped with an error has no entry, and its row is left
    // out.
    if (ours == recorder.nanoseconds.end()) continue;
    const auto peer = PeerNanoseconds(mode, operations);
    if (!peer) {
      std::printf("%-8s %14.1f %18s %10s   (%s)\n", label, ours->second, "-", "-", peer.error().c_str());
    } else {
      // The ratio is the peer's time over ours: 500 ns against 2000 ns prints 4.0x, and above 1
      // means ours is faster.
      std::printf("%-8s %14.1f %18.1f %9.1fx\n", label, ours->second, *peer, *peer / ours->second);
    }
  }
  return 0;
}
