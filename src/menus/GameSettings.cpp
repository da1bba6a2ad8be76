/*
 * Reads the stored volumes first, then the other stored choices.
 */
#include "menus/GameSettings.h"

namespace kb {

void GameSettings::Start()
{
    ReadVolumes();
    ReadAndSelectAll();
}

}  // namespace kb
