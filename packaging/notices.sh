#!/bin/sh
# Writes the notices of what the MinGW-w64 toolchain links statically into kavrin.exe (and
# kavrin-cli.exe): the MinGW-w64 runtime and its winpthreads library, and GCC's libstdc++ and
# libgcc, which come under the GPL version 3 with the GCC Runtime Library Exception. The licence
# texts are the Debian copyright files of the packages that hold the libraries on this machine,
# so the notices always match the toolchain that built the program.
# Usage: packaging/notices.sh OUTPUT_FILE
set -eu
out=$1
cxx=${KAVRIN_MINGW_CXX:-i686-w64-mingw32-g++-posix}
libraries="libstdc++.a libgcc.a libgcc_eh.a libwinpthread.a crt2.o libmingw32.a libmingwex.a libmsvcrt.a"

# The Debian packages that hold the libraries, each named once.
packages=""
for lib in $libraries; do
  file=$(readlink -f "$("$cxx" -print-file-name="$lib")")
  [ -f "$file" ] || { echo "notices: $lib not found for $cxx" >&2; exit 1; }
  package=$(dpkg -S "$file" | head -n 1 | cut -d: -f1)
  case " $packages " in *" $package "*) ;; *) packages="$packages $package" ;; esac
done

{
  cat <<'HEAD'
Notices for the software linked into Kavrin
===========================================

Kavrin itself is under the MIT License (LICENSE.txt). kavrin.exe (and kavrin-cli.exe where it
is present) are linked statically with parts of the toolchain that built them:

- the MinGW-w64 runtime (the C runtime start-up code and library, mingw-w64-crt) and its POSIX
  threads library (winpthreads), under the licences listed for them in the section of the
  MinGW-w64 package (mingw-w64-i686-dev) below: the Zope Public License 2.1, the MIT (expat)
  licence and further permissive licences;
- the GNU C++ library (libstdc++) and GCC's runtime library (libgcc), under the GNU General Public
  License version 3 with the GCC Runtime Library Exception version 3.1. The exception allows a
  program compiled by GCC to be distributed under its own terms; both texts follow, the exception
  in the section of the GCC package and the licence at the end.

Each section below is the copyright file of the Debian package that provided the libraries.
HEAD
  seen=""
  for package in $packages; do
    copyright="/usr/share/doc/$package/copyright"
    sum=$(sha256sum "$copyright" | cut -d' ' -f1)
    case " $seen " in *" $sum "*) continue ;; esac
    seen="$seen $sum"
    version=$(dpkg-query -W -f='${Version}' "$package")
    printf '\n\n==== Debian package %s %s ====\n\n' "$package" "$version"
    cat "$copyright"
  done
  printf '\n\n==== GNU General Public License, version 3 ====\n\n'
  cat /usr/share/common-licenses/GPL-3
} >"$out"
