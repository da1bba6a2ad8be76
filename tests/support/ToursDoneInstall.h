#pragma once

#include "support/FreshInstall.h"

namespace kb::test {

/// A fresh install whose stored settings say both tutorials were done, so the menu tour and
/// the first level's tutorial stay out of the way.
class ToursDoneInstall : public FreshInstall
{
public:
    explicit ToursDoneInstall(const char* name) : FreshInstall(name, R"({"tutorial_game": 1, "tutorial_menu": 1})") {}
};

}  // namespace kb::test
