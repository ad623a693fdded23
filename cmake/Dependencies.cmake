# Every third-party library comes from Debian's packages (scripts/install-deps.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
find_package(Protobuf REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 2 CONFIG REQUIRED)  # the programs' command lines

# lua-cjson and LPeg for Lua 5.1 (the API LuaJIT speaks) ship as static archives.
find_library(LUA_CJSON_LIB NAMES liblua5.1-cjson.a lua5.1-cjson REQUIRED)
find_library(LUA_LPEG_LIB NAMES liblua5.1-lpeg.a lua5.1-lpeg REQUIRED)
add_library(lua_native_modules INTERFACE)
target_link_libraries(lua_native_modules INTERFACE ${LUA_CJSON_LIB} ${LUA_LPEG_LIB} PkgConfig::LUAJIT)
target_include_directories(lua_native_modules INTERFACE /usr/include/lua5.1)

# Header-only: asio (standalone), stb; cpp-httplib (headers and its shared library).
add_library(asio_headers INTERFACE)
target_compile_definitions(asio_headers INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(asio_headers INTERFACE Threads::Threads)

# Debian builds cpp-httplib's implementation into a shared library; the target brings it along.
find_library(CPP_HTTPLIB_LIBRARY NAMES cpp-httplib REQUIRED)
add_library(httplib_headers INTERFACE)
target_compile_definitions(httplib_headers INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(httplib_headers INTERFACE ${CPP_HTTPLIB_LIBRARY} OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

add_library(stb_headers INTERFACE)
target_include_directories(stb_headers INTERFACE /usr/include/stb)

# The project's version for the programs (SHELL_VERSION, a text).
add_library(shell_version INTERFACE)
target_compile_definitions(shell_version INTERFACE SHELL_VERSION="${PROJECT_VERSION}")

if(SHELL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SHELL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
