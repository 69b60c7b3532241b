// deadlane-gamedata: reads GameData.dat and prints its JSON form, or writes one from JSON.
//   deadlane-gamedata read FILE
//   deadlane-gamedata write JSONFILE OUT [--capacity N]
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "data/GameData.h"
#include "data/GameDataFile.h"
#include "data/GameDataNrbfWriter.h"
#include "engine/DataFolderLock.h"

namespace {

// Exit codes: 0 done, 1 no record (missing, unreadable, truncated, corrupt), 2 bad command
// line or JSON, 3 a file of another class (read) or a data folder a running game holds (write).
int Read(const std::string& file) {
  const GameDataFile::ReadResult read = GameDataFile::Read(file);
  if (read.record) {
    std::cout << read.record->ToJson() << '\n';
    return 0;
  }
  const char* what = "cannot read";
  switch (read.status) {
    case GameDataFile::ReadStatus::Missing: what = "no such file"; break;
    case GameDataFile::ReadStatus::Truncated: what = "truncated save file"; break;
    case GameDataFile::ReadStatus::ForeignClass: what = "not a GameData record"; break;
    case GameDataFile::ReadStatus::Corrupt: what = "corrupt save file"; break;
    default: break;
  }
  std::cerr << "deadlane-gamedata: " << what << ": " << read.message << '\n';
  return read.status == GameDataFile::ReadStatus::ForeignClass ? 3 : 1;
}

int Write(const std::string& jsonFile, const std::string& out, std::optional<int> capacity) {
  std::ifstream in(jsonFile, std::ios::binary);
  if (!in) {
    std::cerr << "deadlane-gamedata: cannot open " << jsonFile << '\n';
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<GameData> data = GameData::FromJson(text);
  if (!data) {
    std::cerr << "deadlane-gamedata: " << jsonFile << " does not hold a JSON object\n";
    return 2;
  }
  // A game running on this folder would write its own copy over ours when it saves, or
  // read ours half-way: the folder is ours for the write or not written at all.
  std::filesystem::path folder = std::filesystem::path(out).parent_path();
  if (folder.empty()) folder = ".";
  engine::DataFolderLock lock;
  const engine::DataFolderLock::Outcome outcome = lock.AcquireIfPresent(folder.string());
  if (outcome.status == engine::DataFolderLock::Status::InUse) {
    std::cerr << "deadlane-gamedata: not written: " << outcome.message << "; quit the game first\n";
    return 3;
  }
  if (outcome.status == engine::DataFolderLock::Status::Unusable) {
    std::cerr << "deadlane-gamedata: not written: " << outcome.message << '\n';
    return 1;
  }
  GameDataNrbfWriter::Options options;
  options.listCapacity = capacity;
  if (const auto written = GameDataFile::Write(out, *data, options); !written) {
    std::cerr << "deadlane-gamedata: " << written.error() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file-size limit fails (and is reported) rather than ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Reads GameData.dat and prints its JSON form, or writes one from JSON"};
  app.require_subcommand(1);
  std::string file, jsonFile, out;
  std::optional<int> capacity;
  CLI::App* read = app.add_subcommand("read", "print the record's JSON form on one line");
  read->add_option("FILE", file, "the save file")->required();
  CLI::App* write = app.add_subcommand("write", "write a save file from a JSON form");
  write->add_option("JSONFILE", jsonFile, "the JSON form; absent keys leave new-record values")->required();
  write->add_option("OUT", out, "the save file to write")->required();
  write->add_option("--capacity", capacity, "slots of each list's items array")->check(CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  return read->parsed() ? Read(file) : Write(jsonFile, out, capacity);
}
