// Draws the house-ad creatives the local publisher serves:
//   deadlane-creatives [FOLDER]   (default: assets/publisher/creatives)
// Exit code 0 when every picture was written, 1 otherwise.
#include <cstdio>
#include <string>

#include "tools/creatives/CreativeArt.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "assets/publisher/creatives";
  if (const auto written = creatives::WriteAll(folder); !written) {
    std::fprintf(stderr, "deadlane-creatives: %s\n", written.error().c_str());
    return 1;
  }
  std::printf("deadlane-creatives: creatives written to %s\n", folder.c_str());
  return 0;
}
