#!/bin/sh
# Compiler launcher: runs the compiler cache given as the first argument, after removing a
# precompiled header that is about to be rebuilt. Its compile reads "-include cmake_pch.hxx", for
# which the previous cmake_pch.hxx.gch next to it is a candidate: the cache would hash that old
# output into the key, miss, and produce a header that makes every file of the target miss too.
cache="$1"
shift
previous=""
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    case "$argument" in *.gch) rm -f "$argument" ;; esac
  fi
  previous="$argument"
done
exec "$cache" "$@"
