// Library start and stop, and the process-wide control creator.

#include <qelmetadataui/Control.h>
#include <qelmetadataui/Library.h>

#include <cstdint>
#include <qelmetadata/Framework.h>

#include "binding/LibraryResources.h"

namespace qelmetadataui {

namespace {

// Calls of Initialize not yet matched by Terminate. Every call arrives on the host's user-interface
// thread, so the count is neither locked nor atomic.
std::uint32_t initializeCount = 0;

ControlCreator& RegisteredCreator() {
  static ControlCreator creator;
  return creator;
}

}  // namespace

void Initialize() {
  ++initializeCount;
  if (initializeCount == 1) {
    qelmetadata::Initialize();
    CreateLibraryResourceManager();
  }
}

void Terminate() {
  // An unmatched Terminate is ignored rather than wrapping the count round.
  if (initializeCount == 0) return;
  --initializeCount;
  if (initializeCount == 0) {
    RegisteredCreator().clear();
    DestroyResourceSingletons();
    qelmetadata::Terminate();
  }
}

void RegisterControlCreator(ControlCreator creator) { RegisteredCreator() = creator; }

ControlCreator RegisterdControlCreator() { return RegisteredCreator(); }

}  // namespace qelmetadataui
