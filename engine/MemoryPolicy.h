#pragma once
// How the program's heap hands memory back to the system.

namespace engine {

// Makes freed memory go back to the system instead of staying resident for later: blocks of
// 128 KiB and more (pictures, decoded images, downloaded bodies, the video decoder's buffers)
// get pages of their own that are returned when freed, and free space at the top of a heap is
// returned once it reaches that size. Without it the allocator raises both limits to the
// largest block freed so far, and the memory of every big block ever freed stays with the
// process. Call once, before threads start.
void ReturnFreedMemory();

}  // namespace engine
