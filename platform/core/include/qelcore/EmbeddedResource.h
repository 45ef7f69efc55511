#pragma once
// One file embedded into a module at build time by qel_embed_resources (cmake/EmbedResources.cmake).
// A generated table of these ends with an entry whose name is null.

#include <cstddef>

namespace qelresources {

struct EmbeddedResource {
  char const* name;
  char const* type;
  unsigned char const* bytes;
  std::size_t size;
};

}  // namespace qelresources
