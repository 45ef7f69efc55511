/*
 * Provides metadata from an XMP packet in memory or from a ready XMP object, turning a packet that
 * cannot be parsed into a null object instead of an exception.
 */
#include <qelmetadata/Providers.h>

#include <korvelxmp/XMPError.h>

namespace qelmetadata {

namespace {

korvel::xmp::XMPMetaPtr ParsePacket(std::string_view packet) {
  try {
    return korvel::xmp::XMPMeta::Parse(packet);
  } catch (korvel::xmp::XMPException const&) {
    return korvel::xmp::XMPMetaPtr();  // unreadable: no metadata
  }
}

}  // namespace

PacketProvider::PacketProvider(std::string_view packet) : MetaDataProvider(ParsePacket(packet)) {}

PacketProvider::PacketProvider(korvel::xmp::XMPMetaPtr xmp) : MetaDataProvider(std::move(xmp)) {}

// Listeners are notified even when the new packet is unreadable.
void PacketProvider::ResetPacket(std::string_view packet) { ReplaceXMP(ParsePacket(packet)); }

}  // namespace qelmetadata
