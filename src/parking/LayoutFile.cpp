#include "parking/LayoutFile.h"

#include <limits>

#include "parking/FinishMarker.h"
#include "parking/LevelBuild.h"
#include "parking/LevelMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonFieldReader.h"
#include "platform/core/Scene.h"

namespace kb {
namespace {

constexpr const char* TYPES = "start, bay, parkedCar, prop, arrow, groundArrow, gate or group";

void ReadList(const JsonFieldReader& list, std::vector<LayoutNode>& out);

void ReadNode(const JsonFieldReader& object, LayoutNode& node)
{
    if (!object.Object())
        return;
    const JsonFieldReader typeField = object.OptionalField("type");
    std::string type;
    if (!typeField.present())
        object.FailField("type", std::string("missing (") + TYPES + ")");
    if (!typeField.Text(type))
        return;
    object.OptionalField("name").Text(node.name);
    object.OptionalField("active").Bool(node.active);
    object.OptionalField("pos").Vector(node.position);
    object.OptionalField("rot").Vector(node.rotation);
    if (!object.ok())
        return;

    if (type == "start")
        node.type = LayoutNode::Type::Start;
    else if (type == "bay")
        node.type = LayoutNode::Type::Bay;
    else if (type == "arrow")
        node.type = LayoutNode::Type::Arrow;
    else if (type == "groundArrow")
        node.type = LayoutNode::Type::GroundArrow;
    else if (type == "parkedCar")
    {
        node.type = LayoutNode::Type::ParkedCar;
        int templateIndex = 0;
        if (const JsonFieldReader car = object.OptionalField("car"); car.present())
        {
            if (car.Int(templateIndex, 0))
                node.name = std::to_string(templateIndex);
        }
        else if (node.name.empty())
            object.FailField("car", "missing (the parked-car template index)");
        else if (LevelBuild::ParseLevelCarIndex(node.name) < 0)
            object.FailField("name", "'" + node.name + "' is outside the template indices 0.." +
                                         std::to_string(std::numeric_limits<int>::max()));
    }
    else if (type == "prop")
    {
        node.type = LayoutNode::Type::Prop;
        const JsonFieldReader prop = object.Field("prop");
        std::string kind;
        if (!prop.Text(kind))
            return;
        if (!LevelProps::KindFromName(kind, node.prop))
        {
            prop.Fail("unknown prop kind '" + kind + "'");
            return;
        }
        node.size = LevelProps::DefaultSize(node.prop);
        if (const JsonFieldReader size = object.OptionalField("size"); size.present())
        {
            if (!LevelProps::TakesSize(node.prop))
                size.Fail("a " + std::string(LevelProps::KindName(node.prop)) + " has a fixed size");
            else if (size.Vector(node.size) && (node.size.x <= 0.0f || node.size.y < 0.0f || node.size.z <= 0.0f))
                size.Fail("sizes must be positive");
        }
        object.OptionalField("variant").Int(node.variant);
    }
    else if (type == "gate")
    {
        node.type = LayoutNode::Type::Gate;
        object.OptionalField("width").Number(node.gateWidth, 2.5f, 12.0f);
    }
    else if (type == "group")
    {
        node.type = LayoutNode::Type::Group;
        if (const JsonFieldReader children = object.OptionalField("children"); children.present())
            ReadList(children, node.children);
    }
    else
        typeField.Fail("unknown type '" + type + "' (" + TYPES + ")");
}

void ReadList(const JsonFieldReader& list, std::vector<LayoutNode>& out)
{
    list.List();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        LayoutNode node;
        ReadNode(list.Element(i), node);
        out.push_back(std::move(node));
    }
}

void ReadLayout(const JsonFieldReader& root, std::string_view sourceName, Layout& layout)
{
    layout.sourceFile = sourceName;
    ReadList(root.Field("objects"), layout.objects);
}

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
    return JsonFieldReader::ReadText<Layout>(text, sourceName, [&](const JsonFieldReader& root, Layout& layout) {
        ReadLayout(root, sourceName, layout);
    });
}

Result<Layout> LayoutFile::Load(const std::filesystem::path& file)
{
    return JsonFieldReader::ReadFile<Layout>(file, [&](const JsonFieldReader& root, Layout& layout) {
        ReadLayout(root, file.string(), layout);
    });
}

ObjectTemplate LayoutFile::MakeTemplate(Layout layout, std::string name)
{
    return ObjectTemplate{std::move(name), [layout = std::move(layout)](GameObject& root) {
                              for (const LayoutNode& node : layout.objects)
                                  BuildNode(root, node);
                          }};
}

}  // namespace kb
