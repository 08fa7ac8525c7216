// The text log of one program run: "kor.log", the start time first, every entry flushed at once.
#include "kor.h"

#include <stdarg.h>
#include <stdio.h>
#include <time.h>

// Null until open_log succeeds and again after close_log; writes then return -1 and write nothing.
static FILE *logfile = NULL;

int open_log(const char *filename) {
    logfile = fopen(filename, "w");
    if (!logfile)
        return -1;
    time_t now = time(NULL);
    // ctime's text ends in a newline, so the start time fills the first line.
    fputs(ctime(&now), logfile);
    fflush(logfile);
    return 0;
}

static int log_write(const char *format, va_list args, bool newline) {
    if (!logfile)
        return -1;
    // The count returned leaves out the newline that log_println adds.
    int count = vfprintf(logfile, format, args);
    if (newline)
        fputc('\n', logfile);
    // Flushed after each entry, so the file holds every entry written even if the program ends
    // without close_log.
    fflush(logfile);
    return count;
}

int log_print(const char *format, ...) {
    va_list args;
    va_start(args, format);
    int count = log_write(format, args, false);
    va_end(args);
    return count;
}

int log_println(const char *format, ...) {
    va_list args;
    va_start(args, format);
    int count = log_write(format, args, true);
    va_end(args);
    return count;
}

int close_log() {
    if (logfile) {
        fflush(logfile);
        fclose(logfile);
        logfile = NULL;
    }
    return -1;
}
