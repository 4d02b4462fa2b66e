# A library made of every .cpp under a folder, so that new files need no list edits.
function(sinkhole_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# One test executable per source area, discovered by CTest.
function(sinkhole_tests name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  # tools/ folders inside an area hold helper programs with their own main, built by their own
  # CMakeLists; the tests of the asset tools are an area of their own.
  list(FILTER sources EXCLUDE REGEX "/tests/${folder}/(.+/)?tools/")
  add_executable(${name} ${sources} ${ARGN})
  target_link_libraries(${name} PRIVATE sinkhole_app GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    SINKHOLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SINKHOLE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# PUBLIC for compiled libraries, INTERFACE for folders that have no sources yet.
function(sinkhole_link name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
