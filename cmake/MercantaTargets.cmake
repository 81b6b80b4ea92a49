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

# Every test keeps its artefacts before the sweep that reads them all (FIXTURES_REQUIRED mercanta_artefatos):
# mercanta_test adds this to its tests, and a test added by hand that writes artefacts adds it to its properties.
set(MERCANTA_ANTES_DA_VARREDURA FIXTURES_SETUP mercanta_artefatos)

# mercanta_test(NAME SOURCES ... [LIBS ...] [QT] [CADA_TESTE] [TEST_FILTER expr] [PROPERTIES ...]): a
# GoogleTest executable run by ctest, headless. Its main() holds a QCoreApplication, or a QApplication with QT
# (window tests). ctest runs the whole executable as one entry: starting a process (its 50 to 90 shared
# libraries) cost more than most tests themselves. CADA_TESTE gives each test a process and an entry of its
# own, for executables whose tests start the program, servers or first starts, or change the process's
# folder; MERCANTA_TESTE_POR_CASO=ON does so for all. TEST_FILTER keeps out the entries that are only helper
# processes of other tests ("-Suite.*").
option(MERCANTA_TESTE_POR_CASO "Each GoogleTest case as a ctest entry of its own" OFF)
function(mercanta_test name)
  cmake_parse_arguments(ARG "QT;CADA_TESTE" "TEST_FILTER" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT "FIXTURES_REQUIRED" IN_LIST ARG_PROPERTIES)
    list(APPEND ARG_PROPERTIES ${MERCANTA_ANTES_DA_VARREDURA})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport GTest::gtest GTest::gmock ${ARG_LIBS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE testmain_core)
  endif()
  if(ARG_CADA_TESTE OR MERCANTA_TESTE_POR_CASO)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${ARG_TEST_FILTER}"
      PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300
        ${ARG_PROPERTIES})
  else()
    set(_filtro "")
    if(ARG_TEST_FILTER)
      set(_filtro "--gtest_filter=${ARG_TEST_FILTER}")
    endif()
    add_test(NAME ${name} COMMAND ${name} ${_filtro} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900 ${ARG_PROPERTIES})
  endif()
endfunction()

# mercanta_teste_x(NAME TARGET FILTER TIMEOUT): the target's tests matching the GoogleTest filter under a
# real X server with a window manager (tests/sales/ui/JanelaXvfb.sh), as one ctest entry with its time limit.
# The script reads the limit: the server and the manager may take half of it, and the entry fails saying so
# when they do not come, rather than running the windows without their manager.
function(mercanta_teste_x name alvo filtro limite)
  add_test(NAME ${name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/sales/ui/JanelaXvfb.sh $<TARGET_FILE:${alvo}> "${filtro}")
  set_tests_properties(${name} PROPERTIES ${MERCANTA_ANTES_DA_VARREDURA} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TIMEOUT ${limite} ENVIRONMENT "MERCANTA_LIMITE_X=${limite}")
endfunction()

# The targets that compile sources, in the folders whose path matches `regex`.
function(_mercanta_alvos_compilados resultado regex)
  set(_r "")
  get_property(_pastas DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(_pasta IN LISTS _pastas)
    if(NOT _pasta MATCHES "${regex}")
      continue()
    endif()
    get_property(_alvos DIRECTORY ${_pasta} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t IN LISTS _alvos)
      get_target_property(_tipo ${_t} TYPE)
      if(_tipo MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
        list(APPEND _r ${_t})
      endif()
    endforeach()
  endforeach()
  set(${resultado} ${_r} PARENT_SCOPE)
endfunction()

# The test code itself (not the program's code the tests link) builds with -Og in the optimised build
# types: a test source is mostly GoogleTest's and Qt's templates, whose -O2 code generation cost a third of
# its compile time while the tests' run time is the program's. -Og keeps the warnings that need the
# optimiser's flow analysis (-Wmaybe-uninitialized and the like).
option(MERCANTA_TESTES_OG "Build the test sources with -Og in optimised build types" ON)
function(mercanta_otimizacao_testes)
  if(NOT MERCANTA_TESTES_OG)
    return()
  endif()
  _mercanta_alvos_compilados(_alvos "^${CMAKE_SOURCE_DIR}/tests(/|$)")
  foreach(_t IN LISTS _alvos)
    target_compile_options(${_t} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og>)
  endforeach()
endfunction()

# Unity build: each target's sources are compiled a few at a time as one unit, so the Qt, standard and
# GoogleTest headers that every source reads are parsed once per group instead of once per source (parsing
# is most of a source's compile time here). Sources listed in cmake/ForaDaUnidade.txt compile on their own:
# they define file-local names that another source of their target defines too, or read system headers
# that clash with another's. -DMERCANTA_UNITY=OFF compiles every source on its own.
option(MERCANTA_UNITY "Compile each target's sources in groups (unity build)" ON)
function(mercanta_unidades)
  if(NOT MERCANTA_UNITY)
    return()
  endif()
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/ForaDaUnidade.txt _linhas)
  set(_fora "")
  foreach(_l IN LISTS _linhas)
    string(STRIP "${_l}" _l)
    if(_l AND NOT _l MATCHES "^#")
      list(APPEND _fora ${CMAKE_SOURCE_DIR}/${_l})
    endif()
  endforeach()
  _mercanta_alvos_compilados(_alvos ".")
  set_target_properties(${_alvos} PROPERTIES UNITY_BUILD ON)
  get_property(_pastas DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  if(_fora)
    # A source's properties belong to the folder of the target that compiles it: set them in all.
    set_source_files_properties(${_fora} DIRECTORY ${CMAKE_SOURCE_DIR} ${_pastas}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# mercanta_test_token(NAME [VALGRIND]): the test executable NAME gets the SoftHSM2 token of tests/support/tls
# (MERCANTA_COM_TOKEN=1), when libp11 and SoftHSM2 are installed; with VALGRIND, a second ctest entry,
# NAME_token_valgrind, runs its AssinaturaComToken suite under valgrind and fails on any memory error.
find_library(P11_LIBRARY p11)
find_file(SOFTHSM_MODULE libsofthsm2.so PATHS /usr/lib/softhsm /usr/lib/x86_64-linux-gnu/softhsm NO_DEFAULT_PATH)
find_program(VALGRIND_PROGRAM valgrind)
function(mercanta_test_token name)
  cmake_parse_arguments(ARG "VALGRIND" "" "" ${ARGN})
  if(NOT (P11_LIBRARY AND SOFTHSM_MODULE))
    return()
  endif()
  target_link_libraries(${name} PRIVATE testsupport_token)
  target_compile_definitions(${name} PRIVATE MERCANTA_COM_TOKEN=1)
  if(ARG_VALGRIND AND VALGRIND_PROGRAM)
    add_test(NAME ${name}_token_valgrind
      COMMAND ${VALGRIND_PROGRAM} --error-exitcode=1 --leak-check=no --quiet
              --suppressions=${CMAKE_SOURCE_DIR}/tests/support/valgrind/mercanta.supp
              $<TARGET_FILE:${name}> --gtest_filter=*AssinaturaComToken*
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # Qt's regular expressions compile to machine code valgrind cannot follow: interpreted here.
    set_tests_properties(${name}_token_valgrind PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_REGEXP_JIT=0" TIMEOUT 600
      ${MERCANTA_ANTES_DA_VARREDURA})
  endif()
endfunction()
