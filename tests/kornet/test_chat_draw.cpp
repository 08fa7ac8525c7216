// The chat as drawn: where the log lines, the input line and the caret land, in which
// colours, and the input line's cut at 600 pixels.
#include "kornet_fixture.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int ENTER = KEY_ENTER << 8 | 13;

// A font whose every glyph (32 to 126) is a solid block h pixels high and w wide, but
// '.' only 1 wide, so that a line can be 601 pixels wide. Grabbed from a sheet of glyph
// cells framed in colour 255.
FONT *block_font(int w, int h) {
    BITMAP *sheet = create_bitmap_ex(8, 95 * (w + 1) + 1, h + 2);
    clear_to_color(sheet, 255);
    int x = 1;
    for (int c = 32; c <= 126; c++) {
        int glyph_w = c == '.' ? 1 : w;
        rectfill(sheet, x, 1, x + glyph_w - 1, h, 1);
        x += glyph_w + 1;
    }
    FONT *f = grab_font_from_bitmap(sheet);
    destroy_bitmap(sheet);
    return f;
}

struct Placed {
    std::string text;
    int x, y;
};

// Draws the chat on a 640 × 480 memory bitmap in 32-bit colour, as the program's window
// has it, with either the library's font (the sample's UI font, object 3 of
// "data/fonts.dat", is made from it glyph for glyph: 8 × 8) or a 6 × 13 block font.
class ChatDrawTest : public KornetTest {
protected:
    static FONT *library_font;
    static FONT *tall_font;
    BITMAP *bmp = nullptr;
    int red = 0, input_colour = 0, caret_colour = 0;

    void SetUp() override {
        KornetTest::SetUp();
        if (!library_font)
            library_font = font;
        if (!tall_font)
            tall_font = block_font(6, 13);
        set_color_depth(32);
        red = makecol(255, 0, 0);
        input_colour = makecol(35, 35, 70);
        caret_colour = makecol(130, 130, 70);
        bmp = create_bitmap(640, 480);
        clear_to_color(bmp, 0);
    }
    void TearDown() override {
        destroy_bitmap(bmp);
        font = library_font;
        set_color_depth(8);
        KornetTest::TearDown();
    }
    static void TearDownTestSuite() {
        destroy_font(tall_font);
        tall_font = nullptr;
    }

    // The pixels of `colour` in the drawing are exactly those that `texts` make when drawn
    // at their places with the font in force, plus the caret column at `caret_x` from y 444
    // to 451 (none for -1).
    void expect_pixels(int colour, const std::vector<Placed> &texts, int caret_x, const char *what) {
        BITMAP *expected = create_bitmap(640, 480);
        clear_to_color(expected, 0);
        for (const Placed &p : texts)
            textout_ex(expected, font, p.text.c_str(), p.x, p.y, 1, -1);
        for (int y = 444; caret_x >= 0 && y <= 451; y++)
            putpixel(expected, caret_x, y, 1);
        int wrong = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                if ((getpixel(bmp, x, y) == colour) == (getpixel(expected, x, y) != 0))
                    continue;
                if (wrong++ == 0)
                    first_x = x, first_y = y;
            }
        }
        destroy_bitmap(expected);
        EXPECT_EQ(0, wrong) << what << ": first wrong pixel at (" << first_x << ", " << first_y << ")";
    }

    // Every pixel is the background or one of the chat's three colours.
    void expect_no_other_colour(const char *what) {
        int other = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                int c = getpixel(bmp, x, y);
                other += c != 0 && c != red && c != input_colour && c != caret_colour;
            }
        EXPECT_EQ(0, other) << what;
    }
};

FONT *ChatDrawTest::library_font = nullptr;
FONT *ChatDrawTest::tall_font = nullptr;

TEST_F(ChatDrawTest, LogLinesGoUpwardFromTheInputLineOneFontHeightAndTwoApart) {
    struct Case {
        const char *name;
        bool tall;
        int added;            // lines "line 1" to "line <added>"
        std::vector<int> ys;  // of the drawn lines, newest first
    } cases[] = {
        {"8-pixel font, three lines", false, 3, {435, 425, 415}},
        {"13-pixel font, three lines", true, 3, {430, 415, 400}},
        {"18 lines added: the newest 17 drawn", false, 18,
         {435, 425, 415, 405, 395, 385, 375, 365, 355, 345, 335, 325, 315, 305, 295, 285, 275}},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        font = c.tall ? tall_font : library_font;
        for (int i = 1; i <= c.added; i++)
            chat_add_line(("line " + std::to_string(i)).c_str());
        chat_draw(bmp);
        std::vector<Placed> lines;
        for (size_t k = 0; k < c.ys.size(); k++)
            lines.push_back({"line " + std::to_string(c.added - (int)k), 24, c.ys[k]});
        expect_pixels(red, lines, -1, c.name);
        expect_pixels(input_colour, {}, -1, c.name);
        expect_pixels(caret_colour, {}, -1, c.name);
        expect_no_other_colour(c.name);
    }
}

TEST_F(ChatDrawTest, InputLineAndCaretShowAtMost600PixelsEndingAtTheCaret) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnop";
    const std::string typed70 = letters.substr(0, 70), typed72 = letters.substr(0, 72);
    const std::string typed120(120, 'x'), typed96 = std::string(95, 'x') + ".";
    struct Case {
        const char *name;
        bool tall;
        bool open;
        std::string typed;  // after the ENTER that opens the line
        std::string drawn;  // at (24, 445)
        int caret_x;        // -1: no caret
    } cases[] = {
        {"closed: nothing", false, false, "", "", -1},
        {"just opened: the prompt", false, true, "", "Say: ", 65},
        {"13-pixel font: the caret is still 8 pixels high", true, true, "hi", "Say: hi", 67},
        {"exactly 600 pixels: all of it", false, true, typed70, "Say: " + typed70, 625},
        {"wider than 600 pixels: the prompt goes first", false, true, typed72, "y: " + typed72, 625},
        {"601 pixels: the first character goes", true, true, typed96, "ay: " + typed96, 620},
        {"much wider: typed characters go too", true, true, typed120, typed120.substr(20), 625},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        font = c.tall ? tall_font : library_font;
        if (c.open)
            chat_key(ENTER);
        for (char ch : c.typed)
            chat_key(KEY_A << 8 | (unsigned char)ch);
        chat_draw(bmp);
        std::vector<Placed> input;
        if (!c.drawn.empty())
            input.push_back({c.drawn, 24, 445});
        expect_pixels(input_colour, input, -1, c.name);
        expect_pixels(caret_colour, {}, c.caret_x, c.name);
        expect_pixels(red, {}, -1, c.name);
        expect_no_other_colour(c.name);
    }
}

}  // namespace
