// How a map editor ends: ESC, the end signals, the lost X display, and the
// save of the map files as the editing session ends.
#include "editor_end.h"
#include "kor.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

std::mutex map_edits;

namespace {

// SIGQUIT too: the library's own handler would end the editor without a save.
const int END_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

volatile sig_atomic_t end_signal = 0;

// Set on the library's input thread by each ESC press. A release comes with
// the bit 0x80 added to the scancode, so only a press matches.
std::atomic<bool> escape_noted{false};

void note_escape(int scancode) {
    if (scancode == KEY_ESC)
        escape_noted.store(true);
}

// Who saves the map files: nobody yet (STARTING: no session, nothing to save;
// EDITING), the main thread as the session ends (SAVING, then SAVED), or the
// handler of a lost display (LOST). Each save is claimed by one change from
// EDITING, so the files are saved once.
enum EndState { STARTING, EDITING, SAVING, SAVED, LOST };
std::atomic<int> end_state{STARTING};

void (*editor_save)() = nullptr;

void on_end_signal(int signo) {
    end_signal = signo;
}

// SA_RESTART: a message box being waited for and the save's calls go on.
void catch_end_signals() {
    struct sigaction sa = {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : END_SIGNALS)
        sigaction(s, &sa, nullptr);
}

// The thread waits here until another one ends the program.
[[noreturn]] void park() {
    for (;;)
        pause();
}

// Runs on the thread that met the lost connection, which holds the library's
// X locks: any other thread that calls X now waits for good. So this never
// returns, never touches X, and ends the program itself.
int on_display_lost(Display *) {
    int state = EDITING;
    if (end_state.compare_exchange_strong(state, LOST)) {
        tell_line("Lost the X display: saving the map files");
        map_edits.lock();
        editor_save();
        if (all_saved())
            tell_line("Map files saved");
        _exit(1);
    }
    if (state == LOST)
        park();  // another thread met it first and is saving
    while (end_state.load() == SAVING)
        usleep(1000);  // the main thread's save makes no X call: it ends
    tell_line("Lost the X display");
    _exit(1);
}

}  // namespace

int start_editor_library(const char *program) {
    sigset_t ends, old;
    sigemptyset(&ends);
    for (int s : END_SIGNALS)
        sigaddset(&ends, s);
    pthread_sigmask(SIG_BLOCK, &ends, &old);
    // Caught before the library starts too, so that its shutdown puts our
    // handlers back; after it, ours replace its own, which shut it down and
    // end the program at once.
    catch_end_signals();
    signal(SIGPIPE, SIG_IGN);  // a write to a lost X server fails, and its handler runs
    int r = start_library(program);
    catch_end_signals();
    if (r == 0)
        XSetIOErrorHandler(on_display_lost);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return r;
}

bool end_requested() {
    return end_signal != 0;
}

// key[KEY_ESC] is set only while ESC is held: a press and release both handled
// before the loop looks would go unseen without the note.
void install_editor_keyboard() {
    install_keyboard();
    keyboard_lowlevel_callback = note_escape;
}

bool escape_pressed() {
    return escape_noted.load() || key[KEY_ESC];
}

void begin_editing(void (*save)()) {
    editor_save = save;
    end_state.store(EDITING);
}

void end_editing() {
    int state = EDITING;
    if (!end_state.compare_exchange_strong(state, SAVING))
        park();  // the display was lost: its handler saves and ends the program
    editor_save();
    end_state.store(SAVED);
    show_unsaved();
}
