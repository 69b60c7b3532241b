// Reading a Graph app-requests answer and grouping its requests by sender, as the friends
// screen does with what it fetched.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "social/FacebookRequestFriendsHandler.h"
#include "social/GraphRecords.h"

namespace {

// Senders repeat after 50, so 10 requests come from 10 friends, 100 from 50 friends with two each,
// and 1000 from the same 50 with twenty each. The kind cycles through three values, the empty one
// included.
std::string Answer(int requests) {
  nlohmann::json data = nlohmann::json::array();
  const char* kinds[] = {"ask", "give", ""};
  for (int i = 0; i < requests; ++i) {
    const std::string from = std::to_string(100000 + i % 50);
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string, so these nested braces build objects, not arrays.
    data.push_back({{"application", {{"id", "77"}, {"name", "Deadlane"}, {"category", "Games"}, {"link", "https://x"}}},
                    {"created_time", "2026-01-02T10:00:00+0000"},
                    {"data", kinds[i % 3]},
                    {"from", {{"name", "Friend " + from}, {"id", from}}},
                    {"to", {{"name", "Player"}, {"id", "9"}}},
                    {"id", "request_" + std::to_string(i)},
                    {"message", "Here is a gift for you"}});
  }
  return nlohmann::json({{"data", data}}).dump();
}

void BM_ParseAppRequests(benchmark::State& state) {
  const std::string text = Answer(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(GraphRecords::ParseAppRequests(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseAppRequests)->Arg(10)->Arg(100)->Arg(1000);

// The JSON parse alone, for comparison: what reading the records adds to it.
void BM_ParseJsonOnly(benchmark::State& state) {
  const std::string text = Answer(static_cast<int>(state.range(0)));
  // The last argument turns exceptions off: a failed parse would give a discarded value.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseJsonOnly)->Arg(10)->Arg(100)->Arg(1000);

void BM_DivideAppRequestByFriend(benchmark::State& state) {
  // Parsed once outside the loop, so only the grouping is timed; the dereference relies on the
  // generated answer parsing successfully.
  const auto requests = *GraphRecords::ParseAppRequests(Answer(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // A new screen for each iteration starts with no groups, so earlier passes cannot add to the
    // result; its construction and destruction count in the time.
    FacebookRequestFriendsHandler screen;
    screen.DivideAppRequestByFriend(requests);
    benchmark::DoNotOptimize(screen.AppRequestsByFriend.size());
  }
}
BENCHMARK(BM_DivideAppRequestByFriend)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
