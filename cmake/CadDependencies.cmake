# Debian packages, found once here as imported targets (PkgConfig::<name>).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(TBB REQUIRED IMPORTED_TARGET tbb)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-svg cairo-ft cairo-png)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
# giflib ships no pkg-config file: CMake's own module finds it.
find_package(GIF 5 REQUIRED)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
# OpenCL: the headers at build time; the library (the ICD loader) is opened at run time.
find_package(OpenCL REQUIRED)

# cad_optional_part(<variable> <package> <what>)
#   <variable> is ON, OFF or AUTO; finds <package> (REQUIRED when ON) and leaves <variable> as a plain ON or OFF
#   for the folders below.
macro(cad_optional_part variable package what)
  if(${variable} STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(${package}_FOUND)
      set(${variable} ON)
    else()
      message(STATUS "${package} is not installed: ${what} are left out (scripts/setup --tests installs it)")
      set(${variable} OFF)
    endif()
  elseif(${variable})
    find_package(${package} REQUIRED)
  endif()
endmacro()
