#pragma once
// What the control factory and the refresh of an existing control both decide.

#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>

namespace qelmetadataui {

/// The read-only choice: whether the value gets an editing control (true) or a read-only static
/// text. An editing control when the value is editable (neither forceReadOnly nor the path's flag,
/// and an editable type), when it is Boolean (its check box shows read-only as disabled), or when
/// all metadata is forced writable.
bool GetsEditingControl(qelmetadata::Path const& path, qelmetadata::PrimitiveType kind,
                        bool forceReadOnly);

}  // namespace qelmetadataui
