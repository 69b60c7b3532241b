// The program of a library's link check: it holds every object of one subsystem library and
// only the libraries that one declares, so a use of anything above it fails to link.
int main() { return 0; }
