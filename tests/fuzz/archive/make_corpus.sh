#!/usr/bin/env bash
# Writes the archive fuzz target's seeds with the corpus maker of the normal
# build (cmake --build build/normal --target archive_corpus_maker first).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
maker=${1:-$here/../../../build/normal/tests/TavrenikCore/packages/archive/archive_corpus_maker}
mkdir -p "$here/corpus/open"
"$maker" "$here/corpus/open"
