/* The picture decoder's implementation, built into the fuzz target with its instrumentation. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb_image.h>
