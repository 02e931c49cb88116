#!/bin/sh
# Every GL call the program's own objects make, and every GLUT call that draws, goes
# through the window's layer (play/GlWrap.cpp): a call that did not would reach GL
# while primitives are gathered, ahead of them.
#   gathered_gl_test.sh "NAMES" OBJECT...   NAMES: GATHERED_GL of CMakeLists.txt
set -eu
names=" $1 "
shift
status=0
for sym in $(nm -u "$@" | awk '{print $NF}' | sort -u); do
  case $sym in
    glX*) continue ;;                          # the context, not drawing
    glutBitmap[A-Z]*|glutStroke[A-Z]*|glutSwapBuffers|glutSolid*|glutWire*) ;;
    glut*) continue ;;                         # windows, callbacks, queries
    gl[A-Z]*) ;;
    *) continue ;;
  esac
  case $sym in
    glutBitmapHelvetica*|glutStrokeRoman|glutStrokeMonoRoman|glutBitmapLength|glutStrokeLength|glutBitmapWidth|glutStrokeWidth)
      continue ;;                              # fonts and measures: no drawing
  esac
  case $names in
    *" $sym "*) ;;
    *) echo "the game calls $sym, which play/GlWrap.cpp does not take first: add it to GATHERED_GL"; status=1 ;;
  esac
done
[ "$status" -eq 0 ] && echo "every GL call of the game is on GATHERED_GL"
exit "$status"
