#!/usr/bin/env bash
# Installs what is missing, builds the demo host and runs it on the bundled sample (or on the
# arguments given), writing PNG pictures of the library's views.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.configure.log 2>&1 ||
  { cat build.configure.log; exit 1; }
cmake --build build -j "$(nproc)"

if [ -x build/tools/qelmetadataui-demo ]; then
  exec build/tools/qelmetadataui-demo "$@"
fi
echo "The demo host is not built yet. When it is, this script runs build/tools/qelmetadataui-demo on"
echo "tools/samples/ and writes PNG pictures of the metadata panel, the transcript, the script view"
echo "and the three-section container into demo-output/."
