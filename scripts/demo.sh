#!/usr/bin/env bash
# Installs what is missing, builds the demo host and runs it on the bundled sample clip (or on the
# arguments given, see --help), writing PNG pictures of the library's views into demo-output/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.configure.log 2>&1 ||
  { cat build.configure.log; exit 1; }
cmake --build build -j "$(nproc)" --target qelmetadataui-demo

build/tools/qelmetadataui-demo "$@"
echo "Open the PNG files listed above (demo-output/ unless --out was given)."
