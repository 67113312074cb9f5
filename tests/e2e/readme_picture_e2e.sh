#!/usr/bin/env bash
# The data tool's page's picture of the sample map (docs/sample_map.png) is the demo
# world as the game's map renderer draws it on the sample data set now. After
# a change to the art, the demo world or the renderer, make it again from the
# repository's root with the build's tool and sample set:
#   FVN_DATA=build/test/sample build/test/fvntool render --demo sample_map.pcx \
#     --size 800x520 --zoom 5 --centre 20,16 && convert sample_map.pcx -strip docs/sample_map.png
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/data/fvn.pk2" ] || fail "no sample data set at $FVN_DATA"
committed="$FVN_SOURCE_DIR/docs/sample_map.png"
[ -f "$committed" ] || fail "no picture at $committed"
grep -q '(sample_map.png)' "$FVN_SOURCE_DIR/docs/data-tool.md" || fail "docs/data-tool.md does not show docs/sample_map.png"

expect_status 0 "$FVNTOOL_BIN" render --demo sample_map.pcx --size 800x520 --zoom 5 --centre 20,16
convert sample_map.pcx -strip fresh.png
# The running train's smoke drifts by chance from run to run: a few hundred
# pixels may differ, a changed picture differs in far more.
differ=$(compare -metric AE "$committed" fresh.png null: 2>&1 || true)
[ "${differ%%.*}" -le 1000 ] || fail "docs/sample_map.png is not the map drawn now ($differ pixels differ); make it again as this script's header says"
echo "PASS"
