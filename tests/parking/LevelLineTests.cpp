// The level line's caption: the place only on levels with several, in the player's words.
#include <gtest/gtest.h>

#include "parking/LevelLine.h"

namespace kb {
namespace {

// One row of the table: the words and numbers given to LevelLine::Caption, and the exact text it
// must return.
struct CaptionCase
{
    const char* name;
    const char* levelWord;
    const char* placeWord;
    int level, place, count;
    const char* expected;
};
// A count of 0 or 1 leaves the place out. From 2 up it follows a middle dot with two spaces on
// either side: level 12, place 1 of 3 ends in "place 1/3".
const CaptionCase CAPTION_CASES[] = {
    {"one place: no place shown", "Level", "place", 3, 1, 1, "Level 3"},
    {"no places read yet", "Level", "place", 1, 1, 0, "Level 1"},
    {"first of three", "Level", "place", 12, 1, 3, "Level 12  \u00b7  place 1/3"},
    {"last of three", "Level", "place", 12, 3, 3, "Level 12  \u00b7  place 3/3"},
    {"another language", "Niveau", "place", 7, 2, 2, "Niveau 7  \u00b7  place 2/2"},
};

TEST(LevelLine, CaptionShowsThePlaceOnlyOnMultiPlaceLevels)
{
    for (const CaptionCase& c : CAPTION_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LevelLine::Caption(c.levelWord, c.placeWord, c.level, c.place, c.count), c.expected);
    }
}

}  // namespace
}  // namespace kb
