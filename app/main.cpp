/*
 * Parses the options, then either exits with the parser's code or runs the game.
 */
#include "app/runtime/AppOptions.h"
#include "app/runtime/Runner.h"
#include "engine/MemoryPolicy.h"

int main(int argc, char** argv) {
  engine::ReturnFreedMemory();
  AppOptions options;
  if (auto exit = AppOptions::Parse(argc, argv, options)) return *exit;
  return Runner::Main(options);
}
