/*
 * Finds the smallest offered count that meets the wish and the largest overall in one pass, with 0
 * meaning none yet: from {2, 4, 8}, 3 gives 4 and 16 gives 8.
 */
#include "platform/render/SampleCount.h"

namespace kb {

int ChooseSampleCount(int asked, std::span<const int> offered)
{
    if (asked <= 1)
        return 0;
    int atOrAbove = 0;
    int largest = 0;
    for (int count : offered)
    {
        if (count <= 1)
            continue;
        if (count >= asked && (atOrAbove == 0 || count < atOrAbove))
            atOrAbove = count;
        if (count > largest)
            largest = count;
    }
    return atOrAbove != 0 ? atOrAbove : largest;
}

}  // namespace kb
