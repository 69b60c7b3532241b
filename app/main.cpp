#include "app/AppOptions.h"
#include "app/Runner.h"
#include "engine/MemoryPolicy.h"

int main(int argc, char** argv) {
  engine::ReturnFreedMemory();
  AppOptions options;
  if (auto exit = AppOptions::Parse(argc, argv, options)) return *exit;
  return Runner::Main(options);
}
