# Precompiled headers: the standard library and Qt make up most of what the compiler reads for each
# translation unit (a window's source is ~170,000 lines once preprocessed, ~2,500 of them ours), so
# they are parsed once per build instead of once per source file.
#
# Only stable third-party headers go in, never the project's own: a change to one of those would
# rebuild the whole tree. A few shared headers (one per kind of target, see below) are compiled by
# small targets of their own and every program target reuses one of them (REUSE_FROM).
#
# GCC takes a precompiled header only when every macro defined for it on the command line is defined
# the same way for the source that uses it, and the source defines no macro the header reads. So the
# compiling targets carry only what every user has (the build type's macros, QT_CORE_LIB and
# QT_NO_DEBUG from Qt6::Core, GTEST_HAS_PTHREAD from GTest::gtest), and take the include folders of
# Qt Gui and Widgets without their QT_*_LIB macros. -Winvalid-pch (set by CMake) reports any source
# that falls back to reading the headers. A target that defines QT_NO_KEYWORDS (read by Qt's headers)
# keeps reading them itself.
#
# Four kinds, from what a target links (directly or through its libraries):
#   core     Qt Core, no widgets: the standard library, Qt Core, libxml2
#   widgets  also Qt Widgets:     + Qt Gui and Qt Widgets
#   and each of them with GoogleTest for the targets that link it (the tests and their support).
# Qt's Gui and Widgets stay out of the core kind so that non-window code keeps seeing only Qt Core
# (qApp, for one, means a QApplication once Widgets is read).
#
# Off by default: measured on a cold build of the whole tree at -j8 from an empty cache on a virtual
# machine, the headers took 164 CPU-minutes (22 min wall) against 98 (13 min) without them. Every source
# maps the whole precompiled file, and page faults cost there far more than the parsing they save.
# -DMERCANTA_PCH=ON turns them on where page faults are cheap.
option(MERCANTA_PCH "Precompile the standard library, Qt, libxml2 and GoogleTest headers" OFF)

# What (nearly) every source of the kind reads anyway: a header that only some sources use costs the
# others more than it saves, as every source instantiates the templates the header's inline code
# uses and maps the whole precompiled file.
set(_mercanta_pch_std
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <exception> <functional> <limits>
    <list> <map> <memory> <optional> <sstream> <stdexcept> <string> <unordered_map> <utility> <variant>
    <vector>)
set(_mercanta_pch_qtcore <QByteArray> <QDate> <QDateTime> <QHash> <QList> <QString> <QStringList>)
# C declarations only: nothing to instantiate.
set(_mercanta_pch_libxml2 <libxml/parser.h> <libxml/tree.h> <libxml/xmlsave.h>)
set(_mercanta_pch_widgets
    <QAbstractTableModel> <QApplication> <QBrush> <QColor> <QComboBox> <QDialog> <QFont> <QGroupBox>
    <QIdentityProxyModel> <QImage> <QLabel> <QLineEdit> <QMap> <QPageLayout> <QPainterPath> <QPen> <QPixmap>
    <QPointer> <QPushButton> <QRect> <QSize> <QSortFilterProxyModel> <QTableView> <QVariant>)
set(_mercanta_pch_gtest <gtest/gtest.h> <QDir> <QFile> <QFileInfo> <QTemporaryDir>)

# The names (after aliases) of the libraries a target links, directly or through other targets.
function(_mercanta_pch_fecho tgt out)
  get_property(_feito GLOBAL PROPERTY _MERCANTA_FECHO_${tgt} SET)
  if(_feito)
    get_property(_r GLOBAL PROPERTY _MERCANTA_FECHO_${tgt})
    set(${out} ${_r} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _MERCANTA_FECHO_${tgt} "") # cycles end here
  set(_r "")
  set(_libs "")
  get_target_property(_imp ${tgt} IMPORTED)
  get_target_property(_tipo ${tgt} TYPE)
  if(NOT _imp AND NOT _tipo STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_l ${tgt} LINK_LIBRARIES)
    if(_l)
      list(APPEND _libs ${_l})
    endif()
  endif()
  get_target_property(_l ${tgt} INTERFACE_LINK_LIBRARIES)
  if(_l)
    list(APPEND _libs ${_l})
  endif()
  foreach(_lib IN LISTS _libs)
    if(_lib MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
      set(_lib ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${_lib})
      continue()
    endif()
    get_target_property(_alvo ${_lib} ALIASED_TARGET)
    if(_alvo)
      set(_lib ${_alvo})
    endif()
    list(APPEND _r ${_lib})
    _mercanta_pch_fecho(${_lib} _sub)
    list(APPEND _r ${_sub})
  endforeach()
  list(REMOVE_DUPLICATES _r)
  set_property(GLOBAL PROPERTY _MERCANTA_FECHO_${tgt} "${_r}")
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

function(_mercanta_alias_de nome out)
  set(${out} "" PARENT_SCOPE)
  if(TARGET ${nome})
    get_target_property(_alvo ${nome} ALIASED_TARGET)
    if(_alvo)
      set(${out} ${_alvo} PARENT_SCOPE)
    else()
      set(${out} ${nome} PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The target that compiles one kind of header (created on first use).
function(_mercanta_pch_produtor tipo out)
  set(_nome mercanta_pch_${tipo})
  set(${out} ${_nome} PARENT_SCOPE)
  if(TARGET ${_nome})
    return()
  endif()
  set(_fonte ${CMAKE_BINARY_DIR}/pch/${_nome}.cpp)
  if(NOT EXISTS ${_fonte})
    file(WRITE ${_fonte} "// Compiles the precompiled header of its target; holds nothing itself.\n")
  endif()
  add_library(${_nome} OBJECT ${_fonte})
  target_link_libraries(${_nome} PRIVATE Qt6::Core LibXml2::LibXml2)
  set(_cabecalhos ${_mercanta_pch_std} ${_mercanta_pch_qtcore} ${_mercanta_pch_libxml2})
  if(tipo MATCHES "widgets")
    # The folders only: QT_GUI_LIB and QT_WIDGETS_LIB would make the header unusable for a source
    # without them.
    target_include_directories(${_nome} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
                                                      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    list(APPEND _cabecalhos ${_mercanta_pch_widgets})
  endif()
  if(tipo MATCHES "testes")
    target_link_libraries(${_nome} PRIVATE GTest::gtest)
    list(APPEND _cabecalhos ${_mercanta_pch_gtest})
  endif()
  target_precompile_headers(${_nome} PRIVATE ${_cabecalhos})
endfunction()

# Gives every C++ target of the tree that links Qt Core one of the shared precompiled headers. Called
# once, after every folder was added.
function(mercanta_precompiled_headers)
  if(NOT MERCANTA_PCH)
    return()
  endif()
  _mercanta_alias_de(Qt6::Core _qtcore)
  _mercanta_alias_de(Qt6::Widgets _qtwidgets)
  _mercanta_alias_de(GTest::gtest _gtest)
  get_property(_pastas DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(_pasta IN LISTS _pastas)
    get_property(_alvos DIRECTORY ${_pasta} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t IN LISTS _alvos)
      get_target_property(_tipo ${_t} TYPE)
      if(NOT _tipo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(_desligado ${_t} DISABLE_PRECOMPILE_HEADERS)
      get_target_property(_proprio ${_t} PRECOMPILE_HEADERS)
      get_target_property(_defs ${_t} COMPILE_DEFINITIONS)
      if(_desligado OR _proprio OR "QT_NO_KEYWORDS" IN_LIST _defs)
        continue()
      endif()
      _mercanta_pch_fecho(${_t} _fecho)
      if(NOT _qtcore IN_LIST _fecho)
        continue()
      endif()
      set(_tipo_pch core)
      if(_qtwidgets IN_LIST _fecho)
        set(_tipo_pch widgets)
      endif()
      if(_gtest IN_LIST _fecho)
        string(APPEND _tipo_pch _testes)
      endif()
      _mercanta_pch_produtor(${_tipo_pch} _produtor)
      target_precompile_headers(${_t} REUSE_FROM ${_produtor})
    endforeach()
  endforeach()
endfunction()
