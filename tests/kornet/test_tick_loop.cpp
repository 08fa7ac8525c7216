// The tick loop: the first frame, runs of ticks with one frame each, and where it ends.
#include "kornet_fixture.h"
#include "quit.h"
#include "tick_loop.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

// The library's key buffer is replaced in this test program by a queue that the test
// fills (the program's own definitions are linked before the library's).
static std::deque<int> queued_keys;

extern "C" int keypressed() {
    return !queued_keys.empty();
}

extern "C" int readkey() {
    int k = queued_keys.front();
    queued_keys.pop_front();
    return k;
}

namespace {

// What reaches the loop from outside while one of its steps runs ("T2": the second
// tick, "F1": the first frame), or just after that step, while the loop waits.
struct Arrival {
    std::string during;
    int ticks;         // timer ticks that arrive
    bool quit;         // the quit flag is set (ESC in a tick, or the close button)
    bool while_idle;   // arrives from another thread once the loop waits for a tick
};

class TickLoopTest : public KornetTest {
protected:
    static std::vector<Arrival> arrivals;
    static std::string steps;       // the steps run so far: T a tick, F a frame
    static std::thread later;       // brings the arrivals meant for the idle wait
    std::atomic<bool> loop_done{false};
    std::thread watchdog;

    void SetUp() override {
        KornetTest::SetUp();
        pending_ticks.store(0);
        quit_flag.store(0);
        steps.clear();
        arrivals.clear();
        queued_keys.clear();
    }
    void TearDown() override {
        if (later.joinable())
            later.join();
        pending_ticks.store(0);
        quit_flag.store(0);
        queued_keys.clear();
        KornetTest::TearDown();
    }

    static void arrive(const Arrival &a) {
        if (a.quit)
            quit_flag.store(-1);
        pending_ticks.fetch_add(a.ticks);
    }

    // Records the step and brings what the script says arrives during it or after it.
    static void record(char step) {
        steps += step;
        std::string during = step + std::to_string(std::count(steps.begin(), steps.end(), step));
        for (const Arrival &a : arrivals) {
            if (a.during != during)
                continue;
            if (!a.while_idle) {
                arrive(a);
                continue;
            }
            if (later.joinable())
                later.join();
            later = std::thread([a] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                arrive(a);
            });
        }
        // A loop that never ends: this tick becomes the run's last, or after this frame a
        // tick is pending, so that the loop tests the flag at once.
        if (steps.size() > 40) {
            quit_flag.store(-1);
            pending_ticks.store(step == 'T' ? 1 : 2);
        }
    }
    static void scripted_tick() { record('T'); }
    static void scripted_frame() { record('F'); }
    static void real_tick() {
        logic_tick();
        record('T');
    }

    // Runs the loop; returns the ticks pending as it returned. A loop still running after
    // two seconds is sent the quit flag and a tick every 10 ms, so that the test fails
    // instead of hanging.
    int run_loop(void (*tick)()) {
        loop_done.store(false);
        watchdog = std::thread([this] {
            for (int ms = 0; !loop_done.load(); ms++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (ms == 2000)
                    ADD_FAILURE() << "the loop did not end";
                if (ms >= 2000 && ms % 10 == 0) {
                    quit_flag.store(-1);
                    pending_ticks.fetch_add(1);
                }
            }
        });
        main_loop(tick, scripted_frame);
        int pending = pending_ticks.load();
        loop_done.store(true);
        watchdog.join();
        return pending;
    }
};

std::vector<Arrival> TickLoopTest::arrivals;
std::string TickLoopTest::steps;
std::thread TickLoopTest::later;

TEST_F(TickLoopTest, RunsEveryPendingTickThenOneFrame) {
    struct Case {
        const char *name;
        int pending;  // as the loop starts
        bool quit;    // as the loop starts: the close button during the join
        std::vector<Arrival> arrivals;
        const char *steps;
        int pending_after;  // a tick that ended the loop is not run
    } cases[] = {
        {"no tick pending: a frame first", 0, false,
         {{"F1", 1, false, true}, {"T1", 0, true, false}, {"F2", 1, false, true}}, "FTF", 1},
        {"five pending ticks, then one frame", 5, false, {{"F1", 1, true, false}}, "TTTTTF", 1},
        {"ticks that arrive during the run join it", 2, false, {{"T1", 2, false, false}, {"F1", 1, true, false}},
         "TTTTF", 1},
        {"a tick during the last tick of a run joins it", 1, false, {{"T1", 1, false, false}, {"F1", 1, true, false}},
         "TTF", 1},
        {"close button during the join, ticks pending", 4, true, {}, "", 4},
        {"close button during the join, no tick pending", 0, true, {}, "", 0},
        {"ESC in a run: the rest of the run and a frame, then the end at once", 3, false,
         {{"T1", 0, true, false}, {"F1", 1, false, false}}, "TTTF", 1},
        {"ESC in a run: the end when the next tick arrives", 1, false,
         {{"T1", 0, true, false}, {"F1", 1, false, true}}, "TF", 1},
        {"close button while the loop waits: no further tick or frame", 0, false, {{"F1", 1, true, true}}, "F", 1},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        arrivals = c.arrivals;
        pending_ticks.store(c.pending);
        quit_flag.store(c.quit ? -1 : 0);
        int pending_after = run_loop(scripted_tick);
        EXPECT_EQ(c.steps, steps) << c.name;
        EXPECT_EQ(c.pending_after, pending_after) << c.name;
    }
}

// ESC with keys queued behind it, the input line open: every key reaches the chat in that
// tick, the network step sends the line they finish, one frame follows, and the loop ends
// when the next tick arrives.
TEST_F(TickLoopTest, KeysBehindEscStillReachTheChatAndTheNetworkStepRuns) {
    const int ENTER = KEY_ENTER << 8 | 13;
    queued_keys = {ENTER, KEY_H << 8 | 'h', KEY_ESC << 8 | 27, KEY_I << 8 | 'i', ENTER};
    active_screen = GAME_SCREEN;
    pending_ticks.store(1);
    arrivals = {{"F1", 1, false, true}};
    ::testing::internal::CaptureStdout();
    int pending_after = run_loop(real_tick);
    ::testing::internal::GetCapturedStdout();
    active_screen = 2;

    EXPECT_EQ("TF", steps);
    EXPECT_EQ(1, pending_after);
    EXPECT_TRUE(queued_keys.empty());
    EXPECT_EQ(frame(MSG_SAY, "hi"), server_reads());
    EXPECT_EQ(0, chat_typing);
    EXPECT_EQ(-1, quit_flag.load());
}

}  // namespace
