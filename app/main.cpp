#include "app/runtime/AppOptions.h"
#include "app/runtime/Runner.h"

int main(int argc, char** argv) {
  AppOptions options;
  if (auto exit = AppOptions::Parse(argc, argv, options)) return *exit;
  return Runner::Main(options);
}
