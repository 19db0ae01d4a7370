find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SIMDJSON REQUIRED IMPORTED_TARGET simdjson)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract)
pkg_check_modules(OPENCV REQUIRED IMPORTED_TARGET opencv4)
pkg_check_modules(X11LIBS REQUIRED IMPORTED_TARGET x11 xtst xext xfixes xkbcommon xscrnsaver)
# GSettings, for the desktop's reduce-motion setting in the GUI half.

# The GUI half: Qt Quick views over C++ view models. The engines never see these.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Qml Quick Svg DBus Network Test QuickTest)
# fmt is used header-only: Debian ships no static libfmt, and the shared one would pull the
# shared libstdc++ back into zelkora-cli, whose start-up cost is mostly the dynamic loader.
set(ZELK_FMT fmt::fmt-header-only)

# zelkora-cli links ICU from its static archives; every other program keeps the shared libraries. The program being linked chooses through its ZELK_STATIC_RUNTIME property, so
# the engine libraries are built once for both.
if(NOT ZELK_SANITIZE AND NOT ZELK_SANITIZE_THREAD)
  find_library(ZELK_ICUI18N_ARCHIVE libicui18n.a)
  find_library(ZELK_ICUUC_ARCHIVE libicuuc.a)
  find_library(ZELK_ICUDATA_ARCHIVE libicudata.a)
endif()
set(zelk_static_runtime "$<BOOL:$<TARGET_PROPERTY:ZELK_STATIC_RUNTIME>>")

add_library(ZelkICU INTERFACE)
if(ZELK_ICUI18N_ARCHIVE AND ZELK_ICUUC_ARCHIVE AND ZELK_ICUDATA_ARCHIVE)
  set(icu_archives ${ZELK_ICUI18N_ARCHIVE} ${ZELK_ICUUC_ARCHIVE} ${ZELK_ICUDATA_ARCHIVE} Threads::Threads m ${CMAKE_DL_LIBS})
  target_link_libraries(ZelkICU INTERFACE "$<IF:${zelk_static_runtime},${icu_archives},PkgConfig::ICU>")
  # The archives carry no include paths of their own.
  target_include_directories(ZelkICU SYSTEM INTERFACE ${ICU_INCLUDE_DIRS})
else()
  target_link_libraries(ZelkICU INTERFACE PkgConfig::ICU)
endif()

# libcurl and libcrypto are loaded at run time by their first callers (ZelkPlatform/Net/CurlLibrary,
# ZelkPlatform/Crypto/CryptoLibrary), so no program links them: only their headers are used at
# build time.
add_library(ZelkCurlHeaders INTERFACE)
target_include_directories(ZelkCurlHeaders SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_link_libraries(ZelkCurlHeaders INTERFACE ${CMAKE_DL_LIBS})
add_library(ZelkCryptoHeaders INTERFACE)
target_include_directories(ZelkCryptoHeaders SYSTEM INTERFACE ${OPENSSL_INCLUDE_DIR})
target_link_libraries(ZelkCryptoHeaders INTERFACE ${CMAKE_DL_LIBS})

if(ZELK_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZELK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
