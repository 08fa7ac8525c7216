// The program's quit flag, shared by the main loop and the connect wait.
#include "quit.h"

std::atomic<int32_t> quit_flag(0);
