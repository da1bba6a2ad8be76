/*
 * Turns layout JSON into a tree of LayoutNode. Parse and Load differ in where the text comes from
 * and then share ReadLayout, which reads the root list; lists and nodes call each other to follow
 * nested groups. Problems are reported through the field readers, and the caller receives a
 * Result. Whether the layout makes sense as a level, such as having one start pose, is not decided
 * here.
 */
#include "parking/LayoutFile.h"

#include <charconv>
#include <limits>

#include "platform/core/JsonFieldReader.h"

namespace kb {
namespace {

// Shown both when the type is missing and when it is unknown; keep it in step with the chain of
// names in ReadNode.
constexpr const char* TYPES = "start, bay, parkedCar, prop, arrow, groundArrow, gate or group";

void ReadList(const JsonFieldReader& list, std::vector<LayoutNode>& out);

void ReadNode(const JsonFieldReader& object, LayoutNode& node)
{
    if (!object.Object())
        return;
    const JsonFieldReader typeField = object.OptionalField("type");
    std::string type;
    if (!typeField.present())
        object.FailField("type", std::string("missing (").append(TYPES).append(")"));
    if (!typeField.Text(type))
        return;
    // These read straight into the node, whose member defaults (active, zero position and
    // rotation) stand for fields left out.
    object.OptionalField("name").Text(node.name);
    object.OptionalField("active").Bool(node.active);
    object.OptionalField("pos").Vector(node.position);
    object.OptionalField("rot").Vector(node.rotation);
    // A bad common field ends the node before its type is applied, so it stays an empty Group.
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
        // "car" wins over "name": 3 is stored as the name "3", the form in which the index travels
        // to the placed marker and is parsed back when the level is built. Without "car" the name
        // must be given; one that is not a number is accepted and selects template 0.
        if (const JsonFieldReader car = object.OptionalField("car"); car.present())
        {
            if (car.Int(templateIndex, 0))
                node.name = std::to_string(templateIndex);
        }
        else if (node.name.empty())
            object.FailField("car", "missing (the parked-car template index)");
        else if (LayoutFile::ParkedCarTemplateIndex(node.name) < 0)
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
        // The kind must be known by now, as it decides the default size and whether "size" is
        // allowed at all. The default goes in first so that it remains when "size" is absent.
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
        // The node is added even if reading it failed, so positions in `out` match those in the
        // file's list.
        out.push_back(std::move(node));
    }
}

void ReadLayout(const JsonFieldReader& root, std::string_view sourceName, Layout& layout)
{
    layout.sourceFile = sourceName;
    ReadList(root.Field("objects"), layout.objects);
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

int LayoutFile::ParkedCarTemplateIndex(const std::string& name)
{
    int value = 0;
    // from_chars stops at the first character that does not fit, hence the check on `end` below.
    // "12" gives 12, "12a" and an empty name give 0, and "-3" gives -1. The negative test comes
    // first, so "-3x" is -1 as well.
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    // A number too large for an index selects no template (reading it as 0 would place the
    // wrong car without a word).
    if (error == std::errc::result_out_of_range || (error == std::errc() && value < 0))
        return -1;
    if (error != std::errc() || end != name.data() + name.size())
        return 0;
    return value;
}

}  // namespace kb
