#include <korvelxmp/XMPError.h>

namespace korvel {
namespace xmp {

void ThrowXMPError(std::int32_t id, std::string message) { throw XMPException(id, std::move(message)); }

}  // namespace xmp
}  // namespace korvel
