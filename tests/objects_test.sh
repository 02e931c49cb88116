#!/bin/sh
# Checks the piece object modules that the build copies to <build>/objects.
# Usage: objects_test.sh BUILD_DIR KIND=OBJECT...
# where OBJECT is the object file of KIND's unit that the program was linked from.
# Each BUILD_DIR/objects/KIND.o must be a relocatable ELF object whose only external
# code is KIND's constructor, and the very bytes of OBJECT, which the program's link
# command names.

build=$1
shift
kinds=""
for pair in "$@"; do
    kinds="$kinds ${pair%%=*}"
done

link=""
if [ -f "$build/CMakeFiles/vierfall.dir/link.txt" ]; then
    link="$build/CMakeFiles/vierfall.dir/link.txt"
elif [ -f "$build/build.ninja" ]; then
    link="$build/build.ninja"
fi

fail=0
bad() {
    echo "FAIL $kind: $*"
    fail=1
    kindfail=1
}

for pair in "$@"; do
    kind=${pair%%=*}
    linked=${pair#*=}
    kindfail=0
    copy="$build/objects/$kind.o"
    if [ ! -f "$copy" ]; then
        bad "no $copy"
        continue
    fi
    readelf -h "$copy" | grep -q 'Type: *REL ' || bad "$copy is not a relocatable ELF object"
    symbols=$(nm -C --defined-only "$copy")
    code=$(echo "$symbols" | awk '$2 == "T" || $2 == "W" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' | sort -u)
    [ "$code" = "$kind::$kind()" ] || bad "external code is not just $kind::$kind(): $(echo "$code" | tr '\n' ';')"
    for other in $kinds; do
        [ "$other" = "$kind" ] && continue
        echo "$symbols" | grep -q " [TtWw] $other::$other()\$" && bad "defines $other::$other()"
    done
    cmp -s "$copy" "$linked" || bad "$copy differs from $linked"
    if [ -n "$link" ]; then
        grep -q "${linked#"$build"/}" "$link" || bad "the program's link ($link) does not name $linked"
    fi
    [ $kindfail -eq 0 ] && echo "ok   $kind: $copy"
done
[ -n "$link" ] || echo "note: no link command file found under $build; link check skipped"
exit $fail
