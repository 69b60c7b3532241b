// The save-file tool, run as a program.
#include "data/GameDataFile.h"
#include "data/GameDataNrbfWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// DEADLANE_BINARY_DIR has to be a string literal supplied by the build, because it is joined to
// the path at compile time.
const std::string kTool = DEADLANE_BINARY_DIR "/tools/deadlane-gamedata";

TEST(GameDataTool, ReadPrintsTheJsonFormOrSaysWhyNot) {
  savetest::ScratchDir dir;
  const auto typical = savetest::ReadBytes(savetest::VectorsDir() / "typical.dat");
  // Keeps the first 700 bytes, so typical.dat must be longer than that for the cut to lie inside
  // the record.
  savetest::WriteBytes(dir / "cut.dat", std::vector<std::uint8_t>(typical.begin(), typical.begin() + 700));
  savetest::WriteText(dir / "text.dat", "GameData");

  const auto ok = savetest::Run({kTool, "read", (savetest::VectorsDir() / "typical.dat").string()});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  // Compared whole and without trimming, so the printed text must match the JSON file down to its
  // line end.
  EXPECT_EQ(ok.out, savetest::ReadText(savetest::VectorsDir() / "typical.json"));
  EXPECT_TRUE(ok.err.empty());

  // A foreign file has its own exit code, 3, so that scripts can tell it from a missing or damaged
  // one, both 1. In each case standard output stays empty and the error names the file.
  const struct {
    std::string file;
    int exitCode;
    const char* says;
  } failures[] = {
      {dir / "absent.dat", 1, "no such file"},
      {dir / "cut.dat", 1, "truncated"},
      {dir / "text.dat", 1, "corrupt"},
      {(savetest::VectorsDir() / "foreign.dat").string(), 3, "not a GameData record"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.file);
    const auto r = savetest::Run({kTool, "read", f.file});
    EXPECT_EQ(r.exitCode, f.exitCode);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(f.file), std::string::npos) << r.err;
  }
}

TEST(GameDataTool, WriteStoresTheRecordOfAJsonForm) {
  savetest::ScratchDir dir;
  const std::string json = R"({"NoadsPurchased":true,"miniMoregames":["a","b","c"],"miniMoregamesVersion":4})";
  savetest::WriteText(dir / "in.json", json);
  const auto r = savetest::Run({kTool, "write", dir / "in.json", dir / "out.dat", "--capacity", "50"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  GameDataNrbfWriter::Options options;
  // The same capacity as on the command line: three entries in 50 slots leave 47 spare, and the
  // files would differ without it.
  options.listCapacity = 50;
  EXPECT_EQ(savetest::ReadBytes(dir / "out.dat"), *GameDataNrbfWriter::Write(*GameData::FromJson(json), options));

  // Valid JSON but not an object, so no record can be made from it. The tool answers with exit
  // code 2 and must not leave an output file behind.
  savetest::WriteText(dir / "bad.json", "[1,2]");
  const auto bad = savetest::Run({kTool, "write", dir / "bad.json", dir / "bad.dat"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.dat"));
  EXPECT_NE(bad.err.find("bad.json"), std::string::npos) << bad.err;
}

}  // namespace
