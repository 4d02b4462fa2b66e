# The web build (emscripten): every library comes from the prefix scripts/web/deps.sh built, so
# the targets the desktop takes from Debian's packages are defined here from that prefix. The
# toolchain searches only its own sysroot for packages, hence plain imported targets.
set(SINKHOLE_WEB_PREFIX "" CACHE PATH "The prefix the web dependencies were built into")
if(NOT IS_DIRECTORY "${SINKHOLE_WEB_PREFIX}/lib")
  message(FATAL_ERROR "SINKHOLE_WEB_PREFIX='${SINKHOLE_WEB_PREFIX}' holds no libraries; "
                      "build with scripts/web/build.sh")
endif()
set(web_include ${SINKHOLE_WEB_PREFIX}/include)
set(web_lib ${SINKHOLE_WEB_PREFIX}/lib)

function(sinkhole_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
  endif()
  if(arg_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS}")
  endif()
  if(arg_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
  endif()
endfunction()

sinkhole_web_target(glm::glm INCLUDES ${web_include})
sinkhole_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_include})
sinkhole_web_target(SQLite::SQLite3 INCLUDES ${web_include} LIBS ${web_lib}/libsqlite3.a)
sinkhole_web_target(SDL2::SDL2 INCLUDES ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
# GL is WebGL 2 through emscripten's GLES 3 headers; nothing resolves entry points.
sinkhole_web_target(PkgConfig::EPOXY OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
sinkhole_web_target(PkgConfig::STB INCLUDES ${web_include}/stb LIBS ${web_lib}/libstb.a)
sinkhole_web_target(PkgConfig::OPENAL INCLUDES ${web_include} OPTIONS -lopenal)
sinkhole_web_target(Freetype::Freetype INCLUDES ${web_include}/freetype2
                    LIBS ${web_lib}/libfreetype.a)
sinkhole_web_target(box2d::box2d INCLUDES ${web_include} LIBS ${web_lib}/libbox2d.a)
sinkhole_web_target(OpenGL::GLU INCLUDES ${web_include} LIBS ${web_lib}/libGLU.a)
# Dear ImGui with its GL backend built for ES 3 (the debug overlay).
sinkhole_web_target(PkgConfig::IMGUI INCLUDES ${web_include}/imgui LIBS ${web_lib}/libimgui.a)
set(IMGUI_FOUND TRUE)
set(BULLET_INCLUDE_DIRS ${web_include}/bullet)
set(BULLET_LIBRARIES ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
                     ${web_lib}/libLinearMath.a)

# Exceptions stay catchable (the engine's guards), with the wasm instructions rather than the
# JavaScript emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# platform/core/Coroutine.h takes the experimental coroutine names on purpose; EM_ASM names its
# arguments $0, $1.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
