#!/usr/bin/env bash
# Installs what is missing, then configures and builds build/ (the game, the piece
# object modules in build/objects/ and the tests).
set -euo pipefail
. "$(dirname "$0")/common.sh"

"$ROOT/scripts/setup.sh"
configure_release
build "$BUILD_DIR" "$@"
