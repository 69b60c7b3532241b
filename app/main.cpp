#include "app/AppOptions.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  AppOptions options;
  if (auto exit = AppOptions::Parse(argc, argv, options)) return *exit;
  return Runner::Main(options);
}
