// libFuzzer target for the car template reader: any bytes as assets/cars/<id>.json. The reader
// checks the tuning and audio sections on a car of its own, so a template that reads is one a
// car can be built from; every problem must name the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFieldReader.h"
#include "vehicle/CarTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    kb::Result<nlohmann::json> document = kb::JsonFieldReader::Parse(text, "fuzz.json");
    if (!document)
        return 0;
    kb::Result<kb::RaveltPhysics::CarTemplate> car = kb::RaveltPhysics::ParseCarTemplate(document.value(), "fuzz.json");
    if (!car && car.error().rfind("fuzz.json: ", 0) != 0)
        std::abort();
    return 0;
}
