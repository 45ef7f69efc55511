#pragma once
// Starting and stopping the library.

#include <qelmetadataui/Export.h>

namespace qelmetadataui {

/// Starts the library. Calls are counted: the first starts the metadata framework and creates the
/// library's resource manager; later ones only count. Call once after loading the library.
QELMETADATAUI_API void Initialize();

/// Balances one Initialize. The call that brings the count back to zero removes the registered
/// control creator, destroys the resource manager and the image cache, and stops the metadata
/// framework. Every Terminate must match an earlier Initialize.
QELMETADATAUI_API void Terminate();

}  // namespace qelmetadataui
