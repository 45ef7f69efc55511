/*
 * Defines one constant text marker; there is no logic here.
 */
#include <qelmetadataui/PatentMarker.h>

char const* const Korvel_patent_B875 = "KorvelPatentID=\"B875\"";
