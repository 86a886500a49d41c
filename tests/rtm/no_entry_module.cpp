// A shared object that is no run-time module: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int snail_something_else() { return 1; }
