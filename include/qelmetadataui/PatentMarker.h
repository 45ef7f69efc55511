#pragma once
// The patent marker that the XMP toolkit's client code carries in every module built with it.

#include <qelmetadataui/Export.h>

extern "C" {

/// Points to the marker text KorvelPatentID="B875".
QELMETADATAUI_API extern char const* const Korvel_patent_B875;

}  // extern "C"
