// A small Windows Sockets and Sleep layer over POSIX sockets and nanosleep, so that
// the network client's calls read the same on this platform.
#ifndef KORNET_WINSOCK_H
#define KORNET_WINSOCK_H

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

typedef int SOCKET;
typedef unsigned short WORD;

#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

#define MAKEWORD(low, high) ((WORD)(((unsigned)(low) & 0xff) | (((unsigned)(high) & 0xff) << 8)))
#define LOBYTE(w) ((unsigned char)((w) & 0xff))
#define HIBYTE(w) ((unsigned char)(((w) >> 8) & 0xff))

struct WSADATA {
    WORD wVersion;      // the version granted
    WORD wHighVersion;  // the highest version this layer offers
};

// Starts the layer. Grants version 2.2 whatever is asked for (the caller checks it);
// returns 0. Broken connections are reported by send's result, never by a signal.
int WSAStartup(WORD requested, WSADATA *data);
int WSACleanup();
int closesocket(SOCKET s);

// Sleeps for `ms` milliseconds.
void Sleep(unsigned long ms);

#endif
