# SQLCipher is built by scripts/setup (deps/out/sqlcipher) so a clean build tree never recompiles it.
set(ORVIK_SQLCIPHER_DIR "${CMAKE_SOURCE_DIR}/deps/out/sqlcipher")
if(NOT EXISTS "${ORVIK_SQLCIPHER_DIR}/lib/libsqlcipher.a")
  message(FATAL_ERROR "SQLCipher is missing: run scripts/setup first")
endif()
add_library(orvik_sqlcipher STATIC IMPORTED GLOBAL)
set_target_properties(orvik_sqlcipher PROPERTIES
  IMPORTED_LOCATION "${ORVIK_SQLCIPHER_DIR}/lib/libsqlcipher.a"
  INTERFACE_INCLUDE_DIRECTORIES "${ORVIK_SQLCIPHER_DIR}/include"
  INTERFACE_COMPILE_DEFINITIONS "SQLITE_HAS_CODEC")
target_link_libraries(orvik_sqlcipher INTERFACE OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS} m)
find_package(Threads REQUIRED)
add_library(SQLCipher::SQLCipher ALIAS orvik_sqlcipher)
