// A tiny Allegro program that the end-to-end harness drives in its own self-test.
//
// Window: 320 x 200, 8-bit, titled "Harness Probe". Drawing (palette values are 6-bit):
//   (10,10)-(59,39)    colour 1 = (63, 0, 0)
//   (60,10)-(109,39)   colour 2 = (0, 32, 0)
//   (110,10)-(159,39)  colour 4 = (10, 20, 30)
//   (280,10)-(309,39)  colour 15 = (63, 63, 63) while any mouse button is down, else black
//   a 3 x 3 block of colour 3 = (0, 0, 63) centred on the mouse position
//   text lines with the last key read and the mouse state.
// Standard output (flushed at once):
//   "down S"     when key[S] goes from up to down (S = scancode)
//   "read A S"   for every readkey() value (A = ASCII, S = scancode)
//   "mouse X Y B" whenever mouse_x, mouse_y or mouse_b changes
// Exit status: 3 on ESC, 7 on the close button, 5 after OK on the message box opened by M.
#include <allegro.h>
#include <cstdio>

static volatile int close_pressed = 0;

static void on_close()
{
    close_pressed = -1;
}
END_OF_FUNCTION(on_close)

static void set_probe_palette()
{
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; i++) {
        pal[i].r = pal[i].g = pal[i].b = 0;
    }
    pal[1].r = 63;
    pal[2].g = 32;
    pal[3].b = 63;
    pal[4].r = 10;
    pal[4].g = 20;
    pal[4].b = 30;
    pal[15].r = pal[15].g = pal[15].b = 63;
    set_palette(pal);
}

static void draw_probe(BITMAP *buf, int last_ascii, int last_scancode)
{
    clear_to_color(buf, 0);
    rectfill(buf, 10, 10, 59, 39, 1);
    rectfill(buf, 60, 10, 109, 39, 2);
    rectfill(buf, 110, 10, 159, 39, 4);
    rectfill(buf, 280, 10, 309, 39, mouse_b ? 15 : 0);
    textprintf_ex(buf, font, 10, 60, 15, -1, "key: ascii %d scancode %d", last_ascii, last_scancode);
    textprintf_ex(buf, font, 10, 72, 15, -1, "mouse: %d %d buttons %d", mouse_x, mouse_y, mouse_b);
    rectfill(buf, mouse_x - 1, mouse_y - 1, mouse_x + 1, mouse_y + 1, 3);
    blit(buf, screen, 0, 0, 0, 0, buf->w, buf->h);
}

// Reports keys that went down since the last pass (key[] misses short taps; the test checks it does not).
static int report_key_edges(char *was_down)
{
    int esc = 0;
    for (int i = 1; i < KEY_MAX; i++) {
        char down = key[i] ? 1 : 0;
        if (down && !was_down[i]) {
            printf("down %d\n", i);
            if (i == KEY_ESC) {
                esc = 1;
            }
        }
        was_down[i] = down;
    }
    return esc;
}

int main()
{
    if (allegro_init() != 0) {
        return 1;
    }
    install_timer();
    install_keyboard();
    install_mouse();
    LOCK_VARIABLE(close_pressed);
    LOCK_FUNCTION(on_close);
    set_window_title("Harness Probe");
    set_close_button_callback(on_close);
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0) != 0) {
        fprintf(stderr, "set_gfx_mode failed: %s\n", allegro_error);
        return 1;
    }
    set_probe_palette();
    BITMAP *buf = create_bitmap(SCREEN_W, SCREEN_H);
    char was_down[KEY_MAX] = {0};
    int last_ascii = 0, last_scancode = 0;
    int mx = -1, my = -1, mb = -1;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    printf("ready\n");
    for (;;) {
        if (close_pressed) {
            return 7;
        }
        int esc = report_key_edges(was_down);
        int open_message = 0;
        while (keypressed()) {
            int k = readkey();
            last_ascii = k & 0xff;
            last_scancode = k >> 8;
            printf("read %d %d\n", last_ascii, last_scancode);
            if (last_scancode == KEY_M) {
                open_message = 1;
            }
        }
        if (mouse_x != mx || mouse_y != my || mouse_b != mb) {
            mx = mouse_x;
            my = mouse_y;
            mb = mouse_b;
            printf("mouse %d %d %d\n", mx, my, mb);
        }
        draw_probe(buf, last_ascii, last_scancode);
        if (esc) {
            return 3;
        }
        if (open_message) {
            allegro_message("Probe message");
            printf("message closed\n");
            return 5;
        }
        rest(5);
    }
}
END_OF_MAIN()
