// The editor's save as it ends: a file that cannot be written is named in the
// log, on stderr and, once both files were saved, in a message box (printed to
// standard output without a window), and a file that was written is not.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

struct SaveCase {
    const char *what;
    bool map_fails, objects_fails;
};

bool names(const std::string &text, const std::string &line, const char *file) {
    return text.find(line + "'" + file + "'") != std::string::npos;
}

TEST(SaveTest, EachFileThatCannotBeWrittenIsLoggedAndShownAndOnlyThat) {
    const SaveCase cases[] = {
        {"both saved", false, false},
        {"map file refused", true, false},
        {"objects file refused", false, true},
        {"both refused", true, true},
    };
    ensure_allegro();
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        clear_world();
        map.save();
        std::string old_map = read_plain(MAP_FILE), old_objects = read_plain(OBJECTS_FILE);
        // Files without a write bit are not replaced, whoever runs the save.
        if (c.map_fails) {
            ASSERT_EQ(chmod(MAP_FILE, 0444), 0);
        }
        if (c.objects_fails) {
            ASSERT_EQ(chmod(OBJECTS_FILE, 0444), 0);
        }
        map.tile[3][4].num = 9;
        map.objects[5][6] = new ObjectList();
        map.objects[5][6]->addObject(new Object());

        ASSERT_EQ(open_log("kor.log"), 0);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        map.save();
        std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "no box while saving";
        EXPECT_EQ(all_saved(), !c.map_fails && !c.objects_fails);
        ::testing::internal::CaptureStdout();
        show_unsaved();
        std::string shown = ::testing::internal::GetCapturedStdout();
        close_log();
        std::string log = read_plain("kor.log");

        EXPECT_EQ(names(log, "*** Could not save ", MAP_FILE), c.map_fails) << log;
        EXPECT_EQ(names(log, "*** Could not save ", OBJECTS_FILE), c.objects_fails) << log;
        EXPECT_EQ(names(told, "Could not save ", MAP_FILE), c.map_fails) << told;
        EXPECT_EQ(names(told, "Could not save ", OBJECTS_FILE), c.objects_fails) << told;
        EXPECT_EQ(names(shown, "Could not save the map!!\nError writing ", MAP_FILE), c.map_fails) << shown;
        EXPECT_EQ(names(shown, "Could not save the map!!\nError writing ", OBJECTS_FILE), c.objects_fails) << shown;
        EXPECT_EQ(read_plain(MAP_FILE) == old_map, c.map_fails);
        EXPECT_EQ(read_plain(OBJECTS_FILE) == old_objects, c.objects_fails);
        EXPECT_TRUE(all_saved()) << "the boxes were shown";
        release_object_list(map.objects[5][6]);
        map.objects[5][6] = nullptr;
    }
}

}  // namespace
