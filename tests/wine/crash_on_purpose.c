/* Writes through a null pointer: the access violation is never handled, so Wine's crash
 * handling decides how the process ends. */
#include <stdio.h>

int main(void) {
  volatile int* nowhere = NULL;
  fputs("crashing on purpose\n", stderr);
  fflush(stderr);
  *nowhere = 1;
  return 0;
}
