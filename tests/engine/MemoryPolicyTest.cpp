#include "engine/MemoryPolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#ifndef __has_feature
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || __has_feature(address_sanitizer) || \
    __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;  // the sanitizers bring allocators of their own
#else
constexpr bool kOwnAllocator = false;
#endif

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

// The allocator on its own raises its limits to the largest block freed so far, so that after
// a big block has gone the next smaller ones stay resident when freed.
TEST(MemoryPolicyTest, BigBlocksFreedAfterABiggerOneGoBackToTheSystem) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
  engine::ReturnFreedMemory();
  for (std::size_t mib : {16u, 8u, 4u, 1u}) {
    const long before = ResidentKiB();
    const std::size_t size = mib << 20;
    char* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    asm volatile("" : : "r"(block) : "memory");  // the block is written for real
    const long used = ResidentKiB();
    std::free(block);
    EXPECT_GE(used - before, static_cast<long>(size / 1024 / 2)) << mib << " MiB";
    EXPECT_LT(ResidentKiB() - before, 512) << mib << " MiB block stayed resident after it was freed";
  }
}

}  // namespace
