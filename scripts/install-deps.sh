#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need (clang and its runtime
# libraries for the fuzz preset: libFuzzer and the sanitizers). Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache git curl python3 ca-certificates openssl
  libluajit-5.1-dev luajit lua-cjson-dev lua-lpeg-dev
  libprotobuf-dev protobuf-compiler
  libasio-dev libcurl4-openssl-dev libssl-dev libzip-dev zlib1g-dev
  nlohmann-json3-dev libcli11-dev libzxing-dev libstb-dev libglm-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
