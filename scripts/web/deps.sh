#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Bullet, Box2D, FreeType, the GLU tessellator,
# SQLite) from Debian's source packages into a cached prefix, with the emscripten toolchain.
# Each library is built once; a stamp file in the prefix skips it on the next run.
# Usage: deps.sh CACHE_DIR   (the prefix is CACHE_DIR/prefix)
set -euo pipefail

cache=${1:?cache folder}
prefix=$cache/prefix
src=$cache/src
apt_dir=$cache/apt
jobs=${SINKHOLE_WEB_JOBS:-2}
mkdir -p "$prefix/include" "$prefix/lib" "$src" "$apt_dir"

# A private deb-src list made from this machine's own deb822 sources, so the archive's address
# never lives in the repo and the system's apt state is left alone.
apt_opts=()
prepare_apt() {
  [ ${#apt_opts[@]} -eq 0 ] || return 0
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local out=$apt_dir/parts/source.sources
  : >"$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    printf '\n' >>"$out"
  done
  apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" -qq update
}

# Unpacks source package $1 into $src/$1 (its upstream tree) and prints that folder.
fetch_source() {
  local pkg=$1 dest=$src/$1
  if [ ! -d "$dest" ]; then
    prepare_apt >&2
    local dl=$src/$pkg.dl
    mkdir -p "$dl"
    # Some packages miss a piece in the archive (libglu's .diff.gz); the upstream tarball is enough.
    (cd "$dl" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg" >&2) || true
    local orig
    orig=$(ls "$dl"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1)
    [ -n "$orig" ] || { echo "deps: no source tarball for $pkg" >&2; exit 1; }
    mkdir -p "$dest.tmp"
    tar -xf "$orig" -C "$dest.tmp" --strip-components=1
    mv "$dest.tmp" "$dest"
  fi
  echo "$dest"
}

done_stamp() { [ -f "$prefix/.built-$1" ]; }
mark_done() { touch "$prefix/.built-$1"; }

cmake_lib() {
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build-$name.log" 2>&1
  ninja -C "$cache/build/$name" -j"$jobs" install >>"$cache/build-$name.log" 2>&1
}

build_sdl2() {
  done_stamp sdl2 && return 0
  local dir
  dir=$(fetch_source libsdl2)
  cmake_lib sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  mark_done sdl2
}

build_bullet() {
  done_stamp bullet && return 0
  local dir
  dir=$(fetch_source bullet)
  cmake_lib bullet "$dir" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
  mark_done bullet
}

build_box2d() {
  done_stamp box2d && return 0
  local dir
  dir=$(fetch_source box2d)
  cmake_lib box2d "$dir" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF
  mark_done box2d
}

build_freetype() {
  done_stamp freetype && return 0
  local dir
  dir=$(fetch_source freetype)
  cmake_lib freetype "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  mark_done freetype
}

# The GLU tessellator and its error strings only: priorityq.c includes priorityq-heap.c, which
# fails compiled alone.
build_glu() {
  done_stamp glu && return 0
  local dir out=$cache/build/glu
  dir=$(fetch_source libglu)
  mkdir -p "$out" "$prefix/include/GL"
  local objs=()
  for c in "$dir"/src/libtess/*.c "$dir"/src/libutil/error.c "$dir"/src/libutil/glue.c; do
    [ "$(basename "$c")" = priorityq-heap.c ] && continue
    local o=$out/$(basename "$c" .c).o
    emcc -O2 -I"$dir/include" -I"$dir/src/include" -c "$c" -o "$o"
    objs+=("$o")
  done
  rm -f "$prefix/lib/libGLU.a"
  emar rcs "$prefix/lib/libGLU.a" "${objs[@]}"
  cp "$dir/include/GL/glu.h" "$prefix/include/GL/"
  mark_done glu
}

# The amalgamation is made with the host's tclsh; no fsync on the web (the browser's storage
# is made durable by syncing the file system after a save instead).
build_sqlite() {
  done_stamp sqlite && return 0
  local dir out=$cache/build/sqlite
  dir=$(fetch_source sqlite3)
  mkdir -p "$out"
  if [ ! -f "$out/sqlite3.c" ]; then
    (cd "$out" && "$dir/configure" --disable-tcl >"$cache/build-sqlite.log" 2>&1 &&
      make sqlite3.c >>"$cache/build-sqlite.log" 2>&1)
  fi
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_NO_SYNC \
    -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$prefix/include/"
  mark_done sqlite
}

# Header-only libraries come from the host's -dev packages; OpenAL is the browser's, in
# emscripten.
copy_headers() {
  done_stamp headers && return 0
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/stb "$prefix/include/"
  mark_done headers
}

# Debian's stb is a set of headers plus a library of their implementations; the game compiles
# the image ones itself, so only the Vorbis decoder is built here.
build_stb() {
  done_stamp stb && return 0
  local out=$cache/build/stb
  mkdir -p "$out"
  printf '#include <stb_vorbis.h>\n' >"$out/stb_vorbis.c"
  emcc -O2 -I"$prefix/include/stb" -c "$out/stb_vorbis.c" -o "$out/stb_vorbis.o"
  rm -f "$prefix/lib/libstb.a"
  emar rcs "$prefix/lib/libstb.a" "$out/stb_vorbis.o"
  mark_done stb
}

# Dear ImGui and its GL backend for the debug overlay, on WebGL 2's ES 3.
build_imgui() {
  done_stamp imgui && return 0
  local dir out=$cache/build/imgui
  dir=$(fetch_source imgui)
  mkdir -p "$out" "$prefix/include/imgui/backends"
  local objs=()
  for c in "$dir"/imgui.cpp "$dir"/imgui_draw.cpp "$dir"/imgui_tables.cpp \
    "$dir"/imgui_widgets.cpp "$dir"/backends/imgui_impl_opengl3.cpp; do
    local o=$out/$(basename "$c" .cpp).o
    em++ -O2 -DIMGUI_IMPL_OPENGL_ES3 -I"$dir" -c "$c" -o "$o"
    objs+=("$o")
  done
  rm -f "$prefix/lib/libimgui.a"
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
  cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h \
    "$prefix/include/imgui/"
  cp "$dir"/backends/imgui_impl_opengl3.h "$prefix/include/imgui/backends/"
  mark_done imgui
}

mkdir -p "$cache/build"
copy_headers
for lib in box2d freetype glu sqlite stb imgui bullet sdl2; do
  start=$SECONDS
  if ! done_stamp "$lib"; then
    echo "deps: building $lib"
    "build_$lib"
    echo "deps: $lib built in $((SECONDS - start)) s"
  fi
done
