#include <cstdio>

int main() {
  std::puts("deadlane");
  return 0;
}
