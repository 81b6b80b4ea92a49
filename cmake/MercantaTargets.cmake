# mercanta_library(NAME SOURCES ... [LIBS ...]): a static library of the program, its folder on the
# include path relative to the source root ("#include \"platform/ini/KdIni.h\"").
function(mercanta_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# mercanta_test(NAME SOURCES ... [LIBS ...] [QT] [TEST_FILTER expr]): a GoogleTest executable run by ctest,
# headless. Its main() holds a QCoreApplication, or a QApplication with QT (window tests). TEST_FILTER
# keeps out of ctest the entries that are only helper processes of other tests ("-Suite.*").
function(mercanta_test name)
  cmake_parse_arguments(ARG "QT" "TEST_FILTER" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport GTest::gtest GTest::gmock ${ARG_LIBS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE testmain_core)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "${ARG_TEST_FILTER}"
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300
      ${ARG_PROPERTIES})
endfunction()
