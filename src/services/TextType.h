#pragma once

namespace kb {

/// The kind of text widget a label drives.
enum class TextType
{
    None = 0,
    UiText = 1,    ///< a user-interface text
    MeshText = 2,  ///< a text drawn as a 3D mesh
    RichText = 3,  ///< a rich-text component
};

}  // namespace kb
