# Sourced by the network game scripts, inside their namespaces: makes the
# scenario only the host holds (its seats admit four humans; the last player,
# always a computer, chairs a company) as "maps/TITLE.mp2" in machine 1's
# preferences folder.   make_lobby_scenario TITLE   (FVNTOOL, NETNS_DIR)
make_lobby_scenario() {
  local title=$1
  mkdir -p "$NETNS_DIR/home1/.tarn/fvn/maps" "$NETNS_DIR/home1/.tarn/fvn/games"
  cat >"$NETNS_DIR/make.txt" <<SCRIPT
new 32 32
player Ada
player Bo optional=1 allowed=either
player Cy optional=1 allowed=either
player Di optional=1 allowed=either
player Ed optional=1 allowed=either
player Flo optional=1 allowed=either
found 6 60000 Ridge Line
options market=1
save $NETNS_DIR/home1/.tarn/fvn/maps/$title.mp2 scenario
SCRIPT
  HOME=$NETNS_DIR/home1 "$FVNTOOL" world run "$NETNS_DIR/make.txt" >/dev/null
}
