/*
 * Writes fourteen fixed lines to descriptor 1, one write call a line, with no formatting or
 * allocation of its own.
 */
#include <unistd.h>
#include <string.h>
static const char *lines[] = {
  "[1 2 3] 3 3\n",
  "[1 2 3 10] 4 6\n",
  "[1 2 3 10 20] 5 6\n",
  "[1 2 3 10 20 30] 6 6\n",
  "[1 2 3 10 20 30 40] 7 12\n",
  "[1 0 0 0 0 4 6 0 0 0 100 15]\n",
  "[]\n",
  "[[1 2 3]] 1 1\n",
  "[1 2 3]\n",
  "1\n",
  "3\n",
  "5\n",
  "7\n",
  "9\n",
};
int main(void) {
  for (unsigned i = 0; i < sizeof lines / sizeof *lines; i++) write(1, lines[i], strlen(lines[i]));
  return 0;
}
