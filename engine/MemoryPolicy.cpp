#include "engine/MemoryPolicy.h"

#include <malloc.h>

namespace engine {

void ReturnFreedMemory() {
  constexpr int kOwnPagesFrom = 128 * 1024;
  // Setting either limit also turns off the allocator's raising of both.
  mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
  mallopt(M_TRIM_THRESHOLD, kOwnPagesFrom);
}

}  // namespace engine
