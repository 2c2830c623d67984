// SPDX-License-Identifier: MIT
// The opener bench's handler for Word documents: the moment it starts (CLOCK_MONOTONIC) and the
// path it was given, as one line written to the bench's report pipe.
//
//   qorvane_bench_open_handler REPORT_FIFO FILE

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (argc != 3)
        return 2;
    char line[4096];
    const int length = std::snprintf(line, sizeof line, "%lld %s\n",
        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, argv[2]);
    const int fd = ::open(argv[1], O_WRONLY | O_CLOEXEC);
    if (fd < 0 || length <= 0 || length >= static_cast<int>(sizeof line))
        return 1;
    const bool written = ::write(fd, line, static_cast<size_t>(length)) == length;
    ::close(fd);
    return written ? 0 : 1;
}
