#include "parking/LayoutFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "parking/FinishMarker.h"
#include "parking/LevelMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace kb {
namespace {

using json = nlohmann::json;

struct Parser
{
    std::string source;
    std::string error;

    bool Fail(const std::string& where, const std::string& problem)
    {
        if (error.empty())
            error = source + ": " + where + ": " + problem;
        return false;
    }

    bool ReadVector(const json& object, const char* key, const std::string& where, Vector3& out)
    {
        auto it = object.find(key);
        if (it == object.end())
            return true;
        if (!it->is_array() || it->size() != 3)
            return Fail(where + "." + key, "expected three numbers");
        for (int i = 0; i < 3; ++i)
        {
            const json& v = (*it)[std::size_t(i)];
            if (!v.is_number() || !std::isfinite(v.get<double>()))
                return Fail(where + "." + key, "expected three numbers");
            out[i] = v.get<float>();
        }
        return true;
    }

    bool ReadNode(const json& object, const std::string& where, LayoutNode& node)
    {
        if (!object.is_object())
            return Fail(where, "expected an object");
        auto type = object.find("type");
        if (type == object.end() || !type->is_string())
            return Fail(where + ".type", "missing (start, bay, parkedCar, prop, arrow, groundArrow, gate or group)");
        const std::string t = type->get<std::string>();
        if (auto name = object.find("name"); name != object.end())
        {
            if (!name->is_string())
                return Fail(where + ".name", "expected text");
            node.name = name->get<std::string>();
        }
        if (auto active = object.find("active"); active != object.end())
        {
            if (!active->is_boolean())
                return Fail(where + ".active", "expected true or false");
            node.active = active->get<bool>();
        }
        if (!ReadVector(object, "pos", where, node.position) || !ReadVector(object, "rot", where, node.rotation))
            return false;

        if (t == "start")
            node.type = LayoutNode::Type::Start;
        else if (t == "bay")
            node.type = LayoutNode::Type::Bay;
        else if (t == "arrow")
            node.type = LayoutNode::Type::Arrow;
        else if (t == "groundArrow")
            node.type = LayoutNode::Type::GroundArrow;
        else if (t == "parkedCar")
        {
            node.type = LayoutNode::Type::ParkedCar;
            if (auto car = object.find("car"); car != object.end())
            {
                if (!car->is_number_integer() || car->get<int>() < 0)
                    return Fail(where + ".car", "expected a template index >= 0");
                node.name = std::to_string(car->get<int>());
            }
            else if (node.name.empty())
                return Fail(where + ".car", "missing (the parked-car template index)");
        }
        else if (t == "prop")
        {
            node.type = LayoutNode::Type::Prop;
            auto prop = object.find("prop");
            if (prop == object.end() || !prop->is_string() || !LevelProps::KindFromName(prop->get<std::string>(), node.prop))
                return Fail(where + ".prop", "missing or unknown prop kind");
            node.size = LevelProps::DefaultSize(node.prop);
            if (object.contains("size"))
            {
                if (!LevelProps::TakesSize(node.prop))
                    return Fail(where + ".size", "a " + std::string(LevelProps::KindName(node.prop)) + " has a fixed size");
                if (!ReadVector(object, "size", where, node.size))
                    return false;
                if (node.size.x <= 0.0f || node.size.y < 0.0f || node.size.z <= 0.0f)
                    return Fail(where + ".size", "sizes must be positive");
            }
            if (auto variant = object.find("variant"); variant != object.end())
            {
                if (!variant->is_number_integer())
                    return Fail(where + ".variant", "expected a whole number");
                node.variant = variant->get<int>();
            }
        }
        else if (t == "gate")
        {
            node.type = LayoutNode::Type::Gate;
            if (auto width = object.find("width"); width != object.end())
            {
                if (!width->is_number() || width->get<float>() < 2.5f || width->get<float>() > 12.0f)
                    return Fail(where + ".width", "expected a lane width of 2.5 to 12 metres");
                node.gateWidth = width->get<float>();
            }
        }
        else if (t == "group")
        {
            node.type = LayoutNode::Type::Group;
            if (auto children = object.find("children"); children != object.end())
                if (!ReadList(*children, where + ".children", node.children))
                    return false;
        }
        else
            return Fail(where + ".type", "unknown type '" + t + "'");
        return true;
    }

    bool ReadList(const json& list, const std::string& where, std::vector<LayoutNode>& out)
    {
        if (!list.is_array())
            return Fail(where, "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            LayoutNode node;
            if (!ReadNode(list[i], where + "[" + std::to_string(i) + "]", node))
                return false;
            out.push_back(std::move(node));
        }
        return true;
    }
};

const char* DefaultName(LayoutNode::Type type)
{
    switch (type)
    {
    case LayoutNode::Type::Start: return "CarPosition";
    case LayoutNode::Type::Bay: return "FinishPosition";
    case LayoutNode::Type::ParkedCar: return "0";
    case LayoutNode::Type::Prop: return "Prop";
    case LayoutNode::Type::Arrow: return "Arrow";
    case LayoutNode::Type::GroundArrow: return "GroundArrow";
    case LayoutNode::Type::Gate: return "Gate";
    case LayoutNode::Type::Group: return "Group";
    }
    return "Object";
}

void BuildNode(GameObject& parent, const LayoutNode& node)
{
    std::string name = node.name.empty() ? DefaultName(node.type) : node.name;
    if (node.type == LayoutNode::Type::Prop && node.name.empty())
        name = std::string(LevelProps::KindName(node.prop));
    GameObject& object = parent.scene().CreateObject(name, &parent.transform());
    object.transform().SetLocalPosition(node.position);
    object.transform().SetLocalRotation(Quat::Euler(node.rotation));
    switch (node.type)
    {
    case LayoutNode::Type::Start: object.AddComponent<CarPosition>(); break;
    case LayoutNode::Type::Bay:
        object.AddComponent<FinishPosition>();
        LevelProps::BuildPaintedBay(object, FinishMarker::BAY_WIDTH, FinishMarker::BAY_LENGTH);
        break;
    case LayoutNode::Type::ParkedCar: object.AddComponent<LevelCar>(); break;
    case LayoutNode::Type::Prop: LevelProps::Build(object, node.prop, node.size, node.variant); break;
    case LayoutNode::Type::Arrow: LevelProps::BuildGuidanceArrow(object); break;
    case LayoutNode::Type::GroundArrow: LevelProps::BuildGroundArrow(object); break;
    case LayoutNode::Type::Gate: LevelProps::BuildGate(object, node.gateWidth); break;
    case LayoutNode::Type::Group:
        for (const LayoutNode& child : node.children)
            BuildNode(object, child);
        break;
    }
    if (!node.active)
        object.SetActive(false);
}

}  // namespace

Result<Layout> LayoutFile::Parse(const std::string& text, const std::string& sourceName)
{
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded())
        return Result<Layout>::Fail(sourceName + ": not valid JSON");
    if (!document.is_object() || !document.contains("objects"))
        return Result<Layout>::Fail(sourceName + ": objects: missing (the list of the layout's objects)");
    Parser parser{sourceName, {}};
    Layout layout;
    layout.sourceFile = sourceName;
    if (!parser.ReadList(document["objects"], "objects", layout.objects))
        return Result<Layout>::Fail(parser.error);
    return Result<Layout>::Ok(std::move(layout));
}

Result<Layout> LayoutFile::Load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Result<Layout>::Fail(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

ObjectTemplate LayoutFile::MakeTemplate(Layout layout, std::string name)
{
    return ObjectTemplate{std::move(name), [layout = std::move(layout)](GameObject& root) {
                              for (const LayoutNode& node : layout.objects)
                                  BuildNode(root, node);
                          }};
}

}  // namespace kb
