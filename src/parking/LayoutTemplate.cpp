/*
 * Wraps a parsed layout in a template that creates its scene objects when run. The node tree is
 * followed recursively, giving each object its local pose and then the marker component or the
 * looks that its type calls for. LevelBuild later searches for these markers to place cars and
 * read the start and finish poses.
 */
#include "parking/LayoutTemplate.h"

#include "parking/FinishMarker.h"
#include "parking/LevelMarkers.h"
#include "parking/LevelProps.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace kb {
namespace {

const char* DefaultName(LayoutNode::Type type)
{
    switch (type)
    {
    case LayoutNode::Type::Start: return "CarPosition";
    case LayoutNode::Type::Bay: return "FinishPosition";
    // A parked car's name is its template index, so the default has to be a number.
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
    // The object is parented before its pose is set, so the pose is local to the parent: a bay at
    // (0, 0, 2) in a group moves with that group.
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
    // Done last, once the components and children are in place.
    if (!node.active)
        object.SetActive(false);
}

}  // namespace

ObjectTemplate LayoutTemplate::Make(Layout layout, std::string name)
{
    // The layout is moved into the function object, so the template keeps its own data and does
    // not depend on the caller's.
    return ObjectTemplate{std::move(name), [layout = std::move(layout)](GameObject& root) {
                              for (const LayoutNode& node : layout.objects)
                                  BuildNode(root, node);
                          }};
}

}  // namespace kb
