#pragma once
// The process-wide namespace registry: one prefix per namespace URI and one URI per prefix. It
// starts with the namespaces of XMPNamespaces.h under their usual prefixes (rdf, xml, x, dc, xmp,
// xmpRights, xmpMM, xmpDM, xmpScript, crs, exif, tiff, photoshop, Iptc4xmpCore, stEvt, stRef,
// stDim). All functions are safe to call from several threads.
//
// Prefixes are given and answered without the trailing colon (a trailing colon on a suggested
// prefix is ignored).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {
namespace xmp {

/// Registers uri with suggestedPrefix. A URI already registered keeps its prefix; a prefix taken by
/// another URI (or "xmlns", which XML reserves) is replaced by a free one made from it ("pfx_1_",
/// "pfx_2_", ...), found without trying again the numbers an earlier registration passed over.
/// registeredPrefix (when not null) receives the prefix actually registered. Returns true when
/// that prefix is the suggested one. Raises kErr_BadSchema for a URI no packet can declare (empty,
/// not XML text, the xmlns namespace) and kErr_BadParam for a suggested prefix that is not an XML
/// name without colons.
bool RegisterNamespace(std::string_view uri, std::string_view suggestedPrefix,
                       std::string* registeredPrefix);

/// The prefix of a registered URI; false when unregistered.
bool GetNamespacePrefix(std::string_view uri, std::string* prefix);
/// The URI of a registered prefix; false when unknown.
bool GetNamespaceURI(std::string_view prefix, std::string* uri);
/// Forgets a registered URI (the built-in ones included, but for the RDF and XML namespaces,
/// whose prefixes the writer spells itself); nothing happens when unregistered.
void DeleteNamespace(std::string_view uri);
/// Every registration as (URI, prefix), ordered by prefix.
std::vector<std::pair<std::string, std::string>> RegisteredNamespaces();

}  // namespace xmp
}  // namespace korvel
