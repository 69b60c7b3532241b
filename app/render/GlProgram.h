#pragma once
// A shader program made from a vertex and a fragment shader's source, on the thread whose
// OpenGL context is current.

#include <string>

// The program's name; 0 with the driver's reason in `error` when a shader does not compile or
// the program does not link (nothing is left behind then).
unsigned LinkGlProgram(const char* vertex, const char* fragment, std::string& error);
