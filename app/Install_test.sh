#!/usr/bin/env bash
# `cmake --install` into a scratch prefix registers the surface file's type: the shared-mime-info
# description of application/x-superficie (*.superficie), the desktop entry that opens such a file
# (MimeType=, %f in Exec), and the desktop's caches made from them.
#   usage: Install_test.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: Install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
# The tests' checks; the scratch prefix goes when the script ends.
work=$prefix
source "$(dirname "$0")/../scripts/drive-window.sh"

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1
check "cmake --install succeeds" [ $? -eq 0 ]
rm -f "$prefix.log"

types="$prefix/share/mime/packages/superficies.xml"
entry="$prefix/share/applications/superficies.desktop"
check "the type's description is installed where shared-mime-info reads it" [ -f "$types" ]
check "and is well-formed XML" xmllint --noout "$types"
check "it names application/x-superficie" grep -q '<mime-type type="application/x-superficie">' "$types"
check "the desktop entry is valid" desktop-file-validate "$entry"
check "it opens that type" grep -qx 'MimeType=application/x-superficie;' "$entry"
check "and takes the file on the command line" grep -qx 'Exec=superficies %f' "$entry"
# What a desktop reads: the type database and the cache of the entries that open each type.
check "the type database knows *.superficie" grep -qx 'application/x-superficie:\*\.superficie' \
    <(cut -d: -f2,3 "$prefix/share/mime/globs2")
check "the entry is the one that opens it" grep -qx 'application/x-superficie=superficies.desktop;' \
    "$prefix/share/applications/mimeinfo.cache"
check "the program is installed beside them" [ -x "$prefix/bin/superficies" ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
