/* A test on a host lock that lasts as many seconds as its argument says. */
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    unsigned seconds = argc > 1 ? (unsigned)strtoul(argv[1], NULL, 10) : 0;
    while (seconds > 0)
        seconds = sleep(seconds);
    return 0;
}
