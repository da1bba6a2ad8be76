/*
 * Reads the challenge data from JSON into FreeLayouts. Both Load functions and Parse end in the
 * same ReadLayouts, which walks the lists and passes each object to the reader for its type, so a
 * file and a text are held to the same rules. A reader returns early when its value is not the
 * object or list it expects and leaves its output as it was. Single fields are checked here, such
 * as sizes and angle ranges; how the layouts fit together is left to FreeLayoutCheck.
 */
#include "freedrive/FreeLayouts.h"

#include "platform/core/JsonFieldReader.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {
namespace {

void ReadPose(const JsonFieldReader& object, FreePose& out)
{
    if (!object.Object())
        return;
    object.Field("pos").Vector(out.position);
    object.OptionalField("yaw").Number(out.yaw, -360.0f, 360.0f);
}

void ReadBox(const JsonFieldReader& object, FreeBox& out)
{
    if (!object.Object())
        return;
    object.Field("pos").Vector(out.center);
    // The sign is tested only once the vector has been read, so a size that failed to parse does
    // not get this message as well. Zero is refused too: a box needs extent on all three axes.
    if (object.Field("size").Vector(out.size) && (out.size.x <= 0.0f || out.size.y <= 0.0f || out.size.z <= 0.0f))
        object.FailField("size", "sizes must be positive");
    object.OptionalField("yaw").Number(out.yaw, -360.0f, 360.0f);
    object.OptionalField("pitch").Number(out.pitch, -60.0f, 60.0f);
}

template <class T, class Read>
void ReadList(const JsonFieldReader& list, std::vector<T>& out, Read read)
{
    if (!list.List())
        return;
    // Sized first, so the elements can be filled in place. Entry i of the list stays entry i of
    // the vector even when its reader returns early, and later messages can name it by that
    // number.
    out.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        read(list.Element(i), out[i]);
}

void ReadSpotLayout(const JsonFieldReader& object, FreeSpotLayout& out)
{
    if (!object.Object())
        return;
    object.OptionalField("name").Text(out.name);
    ReadPose(object.Field("car"), out.car);
    ReadList(object.Field("spots"), out.spots, ReadPose);
}

void ReadStunt(const JsonFieldReader& object, FreeStuntTrack& out)
{
    if (!object.Object())
        return;
    object.OptionalField("name").Text(out.name);
    ReadPose(object.Field("car"), out.car);
    ReadList(object.Field("pieces"), out.pieces, ReadBox);
    ReadBox(object.Field("finish"), out.finish);
    ReadList(object.Field("falls"), out.falls, ReadBox);
}

void ReadLayouts(const JsonFieldReader& root, FreeLayouts& out)
{
    if (!root.Object())
        return;
    ReadList(root.Field("markers"), out.markers, [](const JsonFieldReader& v, Vector3& p) { v.Vector(p); });
    // A kind outside 0..2 is kept as read: the run names it and leaves the template out.
    ReadList(root.Field("areas"), out.areas, [](const JsonFieldReader& v, FreeAreaTemplate& a) {
        if (!v.Object())
            return;
        v.Field("kind").Int(a.kind);
        v.Field("title").NonEmptyText(a.title);
        v.Field("description").NonEmptyText(a.description);
    });
    ReadList(root.Field("blast"), out.blast, ReadSpotLayout);
    ReadList(root.Field("checkpoints"), out.checkpoints, ReadSpotLayout);
    ReadList(root.Field("stunts"), out.stunts, ReadStunt);
}

}  // namespace

Result<FreeLayouts> FreeLayoutFile::Load()
{
    return Load((AssetDirectory::Path() / "free" / "challenges.json").string());
}

Result<FreeLayouts> FreeLayoutFile::Load(const std::string& path)
{
    return JsonFieldReader::ReadFile<FreeLayouts>(path, ReadLayouts);
}

Result<FreeLayouts> FreeLayoutFile::Parse(std::string_view text, std::string_view file)
{
    return JsonFieldReader::ReadText<FreeLayouts>(text, file, ReadLayouts);
}

}  // namespace kb
