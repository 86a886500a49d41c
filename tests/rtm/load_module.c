/* Loads the module its one argument names, as any program may, so that the
 * module's constructors run: status 0 once it is loaded. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: load_module MODULE\n");
    return 2;
  }
  if (dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) == NULL) {
    fprintf(stderr, "load_module: %s\n", dlerror());
    return 1;
  }
  return 0;
}
