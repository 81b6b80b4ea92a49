# Third-party packages, all from Debian.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Network Test)
find_package(PkgConfig REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(Threads REQUIRED)

# Firebird's client ships no pkg-config file on Debian.
find_library(FBCLIENT_LIBRARY fbclient REQUIRED)
find_path(FBCLIENT_INCLUDE_DIR firebird/Interface.h REQUIRED)
add_library(Firebird::fbclient INTERFACE IMPORTED)
target_link_libraries(Firebird::fbclient INTERFACE ${FBCLIENT_LIBRARY})
target_include_directories(Firebird::fbclient INTERFACE ${FBCLIENT_INCLUDE_DIR})
pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)

find_library(ZINT_LIBRARY zint)
find_path(ZINT_INCLUDE_DIR zint.h)
find_library(CUPS_LIBRARY cups)
find_library(CRYPT_LIBRARY crypt)

set(CMAKE_AUTOMOC OFF)
