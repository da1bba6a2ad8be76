/*
 * Reads a driving plan line by line into legs. A leg line opens a new leg, and the park, refused
 * and point lines after it add to the latest one, so their order in the file matters. The first
 * bad line ends the reading with an error, and the path lengths are checked once the whole file is
 * in.
 */
#include "RoutePlan.h"

#include <fstream>
#include <sstream>

namespace kb::routes {

Result<std::vector<Leg>> LoadPlan(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
        return Result<std::vector<Leg>>::Fail(file + ": cannot be read");
    std::vector<Leg> legs;
    std::string text;
    int lineNumber = 0;
    // Captures by reference, so the message carries the line being read at the time of the call.
    auto fail = [&](const std::string& problem) {
        return Result<std::vector<Leg>>::Fail(file + ":" + std::to_string(lineNumber) + ": " + problem);
    };
    while (std::getline(in, text))
    {
        ++lineNumber;
        std::istringstream line(text);
        std::string word;
        if (!(line >> word) || word[0] == '#')
            continue;
        std::string rest;
        if (word == "leg")
        {
            Leg leg;
            std::string gear;
            // The last test succeeds only if a further word follows, which makes the line bad.
            if (!(line >> gear >> leg.topSpeed >> leg.lookAhead) || (gear != "D" && gear != "R") || line >> rest)
                return fail("a leg line is \"leg D|R <top speed> <look-ahead>\"");
            if (!(leg.topSpeed > 0.0f) || !(leg.lookAhead > 0.0f))
                return fail("top speed and look-ahead must be positive");
            leg.reverse = gear == "R";
            legs.push_back(leg);
        }
        else if (legs.empty())
        {
            return fail("a plan starts with a leg line");
        }
        else if (word == "park")
        {
            legs.back().park = true;
        }
        else if (word == "refused")
        {
            legs.back().refusedInP = true;
        }
        else
        {
            // Starts again from the full text, because the x was already taken as the first word.
            std::istringstream point(text);
            Vector2 p(0.0f);
            if (!(point >> p.x >> p.y) || point >> rest)
                return fail("a path point is \"<x> <z>\" in metres");
            legs.back().path.push_back(p);
        }
    }
    if (legs.empty())
        return Result<std::vector<Leg>>::Fail(file + ": has no legs");
    // The driver takes the final direction of a leg from its last two points.
    for (std::size_t i = 0; i < legs.size(); ++i)
        if (legs[i].path.size() < 2)
            return Result<std::vector<Leg>>::Fail(file + ": leg " + std::to_string(i + 1) +
                                                  " needs two path points or more");
    return Result<std::vector<Leg>>::Ok(std::move(legs));
}

}  // namespace kb::routes
