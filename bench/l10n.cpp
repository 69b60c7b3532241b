// Loading the language texts and looking one text up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"

namespace {

constexpr int kKeys = 1000;
constexpr int kLanguages = 10;

// Shared by the resource and the lookup, so the key searched for matches one in the table exactly.
std::string KeyOf(int i) { return "Message number " + std::to_string(i) + " of the game"; }

// A resource shaped like the shipped one: phrase keys, texts of similar length.
std::string MakeResource() {
  // The header names the columns and each of the 1000 rows has 11 of them, separated by tabs: the
  // key, then one text for each of the 10 languages.
  std::string text = "KEYS";
  for (int l = 0; l < kLanguages; ++l) text += "\tLANGUAGE" + std::to_string(l);
  text += '\n';
  for (int i = 0; i < kKeys; ++i) {
    text += KeyOf(i);
    for (int l = 0; l < kLanguages; ++l) text += "\tText " + std::to_string(i) + " in language " + std::to_string(l);
    text += '\n';
  }
  return text;
}

void Quiet() {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  engine::Application::Settings().persistentDataPath =
      (std::filesystem::temp_directory_path() / "deadlane-bench-l10n").string();
}

void BM_LoadResource(benchmark::State& state) {
  Quiet();
  const std::string resource = MakeResource();
  for (auto _ : state) {
    // A new reader each time makes every iteration a full load into empty tables.
    Localization::TextReader reader;
    reader.LoadFromText(resource);
    benchmark::DoNotOptimize(reader.allLanguages.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(resource.size()));
}
BENCHMARK(BM_LoadResource)->Unit(benchmark::kMicrosecond);

void BM_GetCurrentLanguageText(benchmark::State& state) {
  Quiet();
  Localization::TextReader reader;
  reader.LoadFromText(MakeResource());
  Localization::TextReader::Instance = &reader;
  // Index 7 is within the ten languages, numbered 0 to 9, and the key below is row 500, halfway
  // through the resource.
  engine::PlayerPrefs::SetInt("LanguageIndex", 7);
  const std::string key = KeyOf(kKeys / 2);
  for (auto _ : state) benchmark::DoNotOptimize(LanguageHandler::GetCurrentLanguageText(key));
  // The reader is a local, so the global pointer is cleared before it goes out of scope and would
  // be left dangling.
  Localization::TextReader::Instance = nullptr;
}
BENCHMARK(BM_GetCurrentLanguageText);

}  // namespace

BENCHMARK_MAIN();
