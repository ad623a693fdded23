#!/usr/bin/env bash
# Runs the shell on the sample game, as a player would see it:
#   1. installs what is missing and builds the player, the content packer and the sample server;
#   2. packs the shipped content (sample/v1) and the update the server offers (sample/v2);
#   3. starts the sample server on loopback: the content over HTTPS (a certificate authority made
#      for this run) and the game server over TCP and UDP;
#   4. runs the player on the sample app in a fresh writable folder, then stops the server.
# Exits with the player's exit code.
#
# Environment: BUILD_DIR (default build/run), SKIP_BUILD=1 (use the binaries in BUILD_DIR),
# WORK_DIR (default a new temporary folder; reusing one reruns on the same writable data),
# PLAYER_SECONDS (the player's --seconds, default 60), PLAYER_ARGS (extra player options, e.g.
# "--fixed-step 0.016"), PLAYER_BIN (another program that runs the player, e.g. a test driver
# built on it), JOBS (build jobs, default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

build=${BUILD_DIR:-build/run}
if [ "${SKIP_BUILD:-0}" != 1 ]; then
  scripts/install-deps.sh
  echo "== building the player, the content packer and the sample server"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target player contentpack sample-server
fi
bin_player=${PLAYER_BIN:-$build/apps/player/player}
bin_pack=$build/apps/contentpack/contentpack
bin_server=$build/apps/sample-server/sample-server

work=${WORK_DIR:-$(mktemp -d -t shell-sample.XXXXXX)}
mkdir -p "$work"
echo "== working folder: $work"

echo "== packing the content"
# Version 2 is version 1 with the files of sample/v2 laid over it.
rm -rf "$work/src-v2"
cp -r sample/v1 "$work/src-v2"
cp -r sample/v2/. "$work/src-v2/"
"$bin_pack" sample/v1 "$work/app" | sed 's/^/   v1: /'
"$bin_pack" "$work/src-v2" "$work/v2" | sed 's/^/   v2: /'
# The server offers version 2 under <content path>/<platform folder>/ (the phone: ios).
rm -rf "$work/server"
mkdir -p "$work/server/content/ios"
cp -r "$work/v2/StreamingAssets/." "$work/server/content/ios/"

if [ ! -f "$work/tls/server.pem" ]; then
  echo "== making a certificate authority and a server certificate for 127.0.0.1"
  mkdir -p "$work/tls"
  (
    cd "$work/tls"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=sample test CA" \
      -keyout ca.key -out ca.pem >/dev/null 2>&1
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr >/dev/null 2>&1
    printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' > ext.cnf
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
      -extfile ext.cnf -out server.pem >/dev/null 2>&1
  )
fi

echo "== starting the sample server on loopback"
rm -f "$work/ports.json"
"$bin_server" --content "$work/server" --https-port 0 --cert "$work/tls/server.pem" --key "$work/tls/server.key" \
  --port-file "$work/ports.json" 2> "$work/server.log" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -f "$work/ports.json" ] && break
  kill -0 $server 2>/dev/null || { cat "$work/server.log"; echo "sample server did not start" >&2; exit 1; }
  sleep 0.1
done
port() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$work/ports.json" "$1"; }
https=$(port https); tcp=$(port tcp); udp=$(port udp)
echo "   content https://127.0.0.1:$https/content/ios/  game server tcp $tcp, udp $udp"

echo "== running the player"
set +e
# shellcheck disable=SC2086
"$bin_player" --app "$work/app" --data "$work/data" --seconds "${PLAYER_SECONDS:-60}" \
  --set web.caBundle="$work/tls/ca.pem" \
  --set sample.content_url="https://127.0.0.1:$https" \
  --set sample.server_host=127.0.0.1 --set sample.tcp_port="$tcp" --set sample.udp_port="$udp" \
  ${PLAYER_ARGS:-}
code=$?
set -e
echo "== player exited with $code"
exit $code
