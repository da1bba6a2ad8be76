#pragma once

namespace kb {

class Scene;

/// "NightCity": a city block at night — a car park between kerbed pavements, shop fronts and
/// lit windows, street lamps that pool light on the road, traffic lights, signs, bollards and
/// planters, under a dark sky with light fog — with the NightCity level manager.
void BuildNightCityScene(Scene& scene);

}  // namespace kb
