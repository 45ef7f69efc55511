#pragma once
// The namespace URIs of the schemas the toolkit and its users know. This is the one place that
// spells them: Dublin Core, RDF, XML and IPTC Core use their published URIs; the schemas whose
// published URIs lie under a company's own domain use the same URI on the host ns.korvel.example.

namespace korvel {
namespace xmp {
namespace ns {

// Syntax and packet wrapper.
inline constexpr char kRDF[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr char kXML[] = "http://www.w3.org/XML/1998/namespace";
/// The namespace of the packet wrapper element (x:xmpmeta).
inline constexpr char kPacketWrapper[] = "korvel:ns:meta/";

// Schemas.
inline constexpr char kDublinCore[] = "http://purl.org/dc/elements/1.1/";
inline constexpr char kXMPBasic[] = "http://ns.korvel.example/xap/1.0/";
inline constexpr char kXMPRights[] = "http://ns.korvel.example/xap/1.0/rights/";
inline constexpr char kXMPMediaManagement[] = "http://ns.korvel.example/xap/1.0/mm/";
inline constexpr char kXMPDynamicMedia[] = "http://ns.korvel.example/xmp/1.0/DynamicMedia/";
inline constexpr char kXMPScript[] = "http://ns.korvel.example/xmp/1.0/Script/";
inline constexpr char kCameraRaw[] = "http://ns.korvel.example/camera-raw-settings/1.0/";
inline constexpr char kEXIF[] = "http://ns.korvel.example/exif/1.0/";
inline constexpr char kTIFF[] = "http://ns.korvel.example/tiff/1.0/";
inline constexpr char kPhotoshop[] = "http://ns.korvel.example/photoshop/1.0/";
inline constexpr char kIPTCCore[] = "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/";

// Structure types.
inline constexpr char kResourceEvent[] = "http://ns.korvel.example/xap/1.0/sType/ResourceEvent#";
inline constexpr char kResourceRef[] = "http://ns.korvel.example/xap/1.0/sType/ResourceRef#";
inline constexpr char kDimensions[] = "http://ns.korvel.example/xap/1.0/sType/Dimensions#";

// The metadata framework's own qualifiers (the mark of differing values in merged metadata).
inline constexpr char kQelMetadataPrivate[] = "http://ns.korvel.example/qelmetadata/1.0/private/";
/// The base of the namespaces of custom schemas: each schema's is this, its unique id and "/".
inline constexpr char kQelMetadataCustomBase[] = "http://ns.korvel.example/qelmetadata/1.0/custom/";

}  // namespace ns
}  // namespace xmp
}  // namespace korvel
