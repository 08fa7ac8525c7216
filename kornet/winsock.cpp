// POSIX stand-ins for the Windows Sockets start-up, closesocket and Sleep.
#include "winsock.h"

#include <errno.h>
#include <signal.h>
#include <time.h>

int WSAStartup(WORD requested, WSADATA *data) {
    (void)requested;
    // A send on a connection the peer has reset must fail with an error, as it
    // does with Windows Sockets, instead of ending the process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    data->wVersion = MAKEWORD(2, 2);
    data->wHighVersion = MAKEWORD(2, 2);
    return 0;
}

int WSACleanup() {
    return 0;
}

int closesocket(SOCKET s) {
    return close(s);
}

void Sleep(unsigned long ms) {
    struct timespec left;
    left.tv_sec = (time_t)(ms / 1000);
    left.tv_nsec = (long)(ms % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
