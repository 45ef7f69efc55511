#pragma once
// QELMETADATAUI_API marks the library's exported interface; everything else is hidden.

#define QELMETADATAUI_API __attribute__((visibility("default")))
