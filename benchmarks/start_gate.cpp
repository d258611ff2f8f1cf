// Holds a program at the start until a probe is ready to watch it:
//   start_gate FIFO PROGRAM [ARGS]   waits for a byte on FIFO, writes
//   "start-trace started NS" (the wall clock's ns) to standard error, then
//   becomes PROGRAM, with the same pid. Linked statically and using no more
//   than a few system calls, so that the CPU time it takes before the gate
//   opens (which the program's clock counts as part of its start,
//   platform/linux/linux_machine.cpp) stays small.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  char byte = 0;
  if (fd < 0 || read(fd, &byte, 1) != 1) return 2;
  close(fd);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long ns = static_cast<unsigned long long>(now.tv_sec) * 1000000000ULL +
                          static_cast<unsigned long long>(now.tv_nsec);
  char line[64] = "start-trace started ";
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + ns % 10);
    ns /= 10;
  } while (ns != 0);
  int at = 20;
  while (count > 0) line[at++] = digits[--count];
  line[at++] = '\n';
  [[maybe_unused]] const ssize_t written = write(2, line, static_cast<size_t>(at));
  execvp(argv[2], argv + 2);
  return 127;
}
