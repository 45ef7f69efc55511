#pragma once
// The XMP toolkit's client interface as the library uses it: SXMPMeta, SXMPUtils, SXMPIterator
// and XMP_Error.

#include "binding/TXMPIterator.h"
#include "binding/TXMPMeta.h"
#include "binding/TXMPUtils.h"
#include "binding/XMP_Error.h"
